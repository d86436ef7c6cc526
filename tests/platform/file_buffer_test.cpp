#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/file.h"

namespace lum::platform {
namespace {

// A file with its own buffer, smaller than what goes through it: writes, seeks and reads give the
// bytes back, also after the file (and its buffer) moved to another File.
TEST(FileBuffer, BytesComeBackThroughASmallOwnBufferAndAMove) {
    File file(std::tmpfile());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file.setBuffer(4096));
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 251);
    for (size_t at = 0; at < bytes.size(); at += 1000) ASSERT_EQ(file.write(bytes.data() + at, 1000), 1000u);
    ASSERT_TRUE(file.seek(50001));
    std::vector<uint8_t> got(30000);
    ASSERT_EQ(file.read(got.data(), 10000), 10000u);
    File moved(std::move(file));
    EXPECT_FALSE(file);
    ASSERT_EQ(moved.read(got.data() + 10000, 20000), 20000u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 50001));
    File assigned;
    assigned = std::move(moved);
    ASSERT_TRUE(assigned.seek(0));
    ASSERT_EQ(assigned.read(got.data(), 100), 100u);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, bytes.begin()));
}

TEST(FileBuffer, RefusedWithoutAFileOrASize) {
    File none;
    EXPECT_FALSE(none.setBuffer(4096));
    File file(std::tmpfile());
    EXPECT_FALSE(file.setBuffer(0));
}

}  // namespace
}  // namespace lum::platform
