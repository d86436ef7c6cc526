// The walkers' read window over the list file reads what the file holds, wherever the reads
// and seeks fall, and leaves the file where the walk ended.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "display_list/list_reader.h"
#include "display_list/temp_list_file.h"
#include "platform/file.h"

namespace lum::display_list {
namespace {

TEST(ListReader, ReadsWhatTheFileHoldsAcrossWindowAndDirectReads) {
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
    testing::TempListFile list(bytes, "lum-list-reader");
    platform::File& file = list.file;
    file.seek(98);

    ListReader reader;
    reader.begin(&file);
    EXPECT_EQ(reader.tell(), 98);
    std::mt19937 random(7);
    std::vector<uint8_t> got(40000);
    int64_t at = 98;
    for (int i = 0; i < 2000; ++i) {
        if (random() % 3 == 0) {
            at = int64_t(random() % (bytes.size() + 10));
            ASSERT_TRUE(reader.seek(at));
        }
        // Small reads (window), reads across the window's end, large direct reads.
        const size_t sizes[] = {4, 200, ListReader::WINDOW_BYTES - 3, ListReader::WINDOW_BYTES / 2, 36868};
        const size_t n = sizes[random() % 5];
        const size_t expect = at >= int64_t(bytes.size()) ? 0 : std::min(n, bytes.size() - size_t(at));
        const size_t read = reader.read(got.data(), n);
        ASSERT_LE(read, n);
        ASSERT_EQ(read, expect) << "at " << at << " n " << n;
        for (size_t k = 0; k < read; ++k) ASSERT_EQ(got[k], bytes[size_t(at) + k]) << "at " << at << " + " << k;
        at += int64_t(read);
        ASSERT_EQ(reader.tell(), at);
    }
    reader.seek(1234);
    reader.read(got.data(), 4);
    reader.end();
    EXPECT_EQ(file.tell(), 1238);
}

}  // namespace
}  // namespace lum::display_list
