#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lum::platform {
namespace {

bool mapShows(FileMapping& mapping, File& file, const std::vector<uint8_t>& bytes) {
    if (!mapping.map(file)) return false;
    const std::span<const uint8_t> mapped = mapping.bytes();
    return mapped.size() == bytes.size() && std::equal(mapped.begin(), mapped.end(), bytes.begin());
}

// The map shows the file's bytes: writes still in the file's buffer, a change in place under a
// map already held, and the file grown; the file's position is where it was.
TEST(FileMapping, ShowsWhatTheFileHoldsAfterWritesAndGrowth) {
    File file(std::tmpfile());
    ASSERT_TRUE(file);
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + i / 509);
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
    FileMapping mapping;
    EXPECT_TRUE(mapShows(mapping, file, bytes));

    ASSERT_TRUE(file.seek(30000));
    bytes[30000] ^= 0xFF;
    ASSERT_EQ(file.write(&bytes[30000], 1), 1u);
    EXPECT_TRUE(mapShows(mapping, file, bytes));
    EXPECT_EQ(file.tell(), 30001);

    ASSERT_TRUE(file.seek(0, File::Origin::End));
    bytes.resize(90000, 0x5A);
    ASSERT_EQ(file.write(bytes.data() + 70000, 20000), 20000u);
    EXPECT_TRUE(mapShows(mapping, file, bytes));
}

TEST(FileMapping, RefusedForNoFileAndAnEmptyOne) {
    FileMapping mapping;
    File none;
    EXPECT_FALSE(mapping.map(none));
    File empty(std::tmpfile());
    EXPECT_FALSE(mapping.map(empty));
    EXPECT_TRUE(mapping.bytes().empty());
}

}  // namespace
}  // namespace lum::platform
