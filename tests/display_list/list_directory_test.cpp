// The directory reader on hand-made list files: what it reads, where the file is left, and the
// directories it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_list/list_directory.h"
#include "display_list/temp_list_file.h"
#include "platform/file.h"

namespace lum::display_list {
namespace {

using Bytes = std::vector<uint8_t>;

// A list file: the header, `listBytes` of lists, then the directory as the loader lays it out.
struct DirectoryFile {
    ListHeader header;
    Bytes bytes;

    DirectoryFile(const std::vector<int32_t>& offsets, const Bytes& blockNames, const Bytes& layerNames,
                  const std::vector<int16_t>& mviewWords, const Bytes& layerFlags, size_t listBytes = 40) {
        bytes.assign(LIST_HEADER_BYTES + listBytes, 0x55);
        header.blockCount = int16_t(offsets.size());
        header.layerCount = int16_t(layerFlags.size());
        header.blockNamesSize = uint16_t(blockNames.size());
        header.layerNamesSize = uint16_t(layerNames.size());
        header.directoryOffset = int32_t(bytes.size());
        for (int32_t off : offsets) {
            uint8_t b[4];
            storeI32(b, off);
            bytes.insert(bytes.end(), b, b + 4);
        }
        bytes.insert(bytes.end(), blockNames.begin(), blockNames.end());
        bytes.insert(bytes.end(), layerNames.begin(), layerNames.end());
        if (!mviewWords.empty()) {
            header.mviewCount = 1;
            header.mviewWords = int16_t(mviewWords.size());
            header.mviewTableOffset = int32_t(bytes.size());
            for (int16_t w : mviewWords) {
                uint8_t b[2];
                storeI16(b, w);
                bytes.insert(bytes.end(), b, b + 2);
            }
        }
        header.layerFlagsOffset = int32_t(bytes.size());
        bytes.insert(bytes.end(), layerFlags.begin(), layerFlags.end());
    }
};

using TempList = testing::TempListFile;

const Bytes BLOCK_NAMES = {1, 3, 'A', 0, 6, 'D', 'O', 'O', 'R', 0};  // no list, "A", "DOOR"
const Bytes LAYER_NAMES = {3, '0', 0, 0, 5, 'R', 'E', 'D', 0};       // "0", empty, "RED"

TEST(ListDirectory, ReadsEveryPartAndKeepsTheFilePosition) {
    const DirectoryFile d({0, 98, 120}, BLOCK_NAMES, LAYER_NAMES, {2, 0, 7}, {1, 2, 1});
    TempList list(d.bytes);
    ASSERT_TRUE(list.file.seek(98));
    ListDirectory dir;
    ASSERT_TRUE(readListDirectory(list.file, d.header, dir));
    EXPECT_EQ(list.file.tell(), 98);
    EXPECT_EQ(dir.blockOffsets, (std::vector<int32_t>{0, 98, 120}));
    EXPECT_EQ(dir.blockNameRecords, BLOCK_NAMES);
    EXPECT_EQ(dir.layerNameRecords, LAYER_NAMES);
    EXPECT_EQ(dir.mviewWords, (std::vector<int16_t>{2, 0, 7}));
    EXPECT_EQ(dir.layerFlags, (Bytes{1, 2, 1}));

    // Without MViews the groups are not read, whatever the stale offset says.
    DirectoryFile plain({0, 98, 120}, BLOCK_NAMES, LAYER_NAMES, {}, {1, 2, 1});
    plain.header.mviewTableOffset = 1 << 30;
    TempList plainList(plain.bytes);
    ASSERT_TRUE(readListDirectory(plainList.file, plain.header, dir));
    EXPECT_TRUE(dir.mviewWords.empty());
    EXPECT_EQ(dir.layerNameRecords, LAYER_NAMES);
}

// The header's 16-bit name sizes were once stored signed and wrapped for long tables; the
// records are found by count, whatever the sizes say.
TEST(ListDirectory, NameRecordsFoundByCountWhateverTheSizesSay) {
    Bytes layerNames;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "LAYER-NAME-" + std::to_string(i);
        layerNames.push_back(uint8_t(name.size() + 2));
        layerNames.insert(layerNames.end(), name.begin(), name.end());
        layerNames.push_back(0);
    }
    ASSERT_GT(layerNames.size(), 32767u);
    DirectoryFile d({98, 0, 0}, BLOCK_NAMES, layerNames, {}, Bytes(3000, 1));
    d.header.layerNamesSize = uint16_t(int16_t(layerNames.size()));  // as a wrapped size said
    d.header.blockNamesSize = 1;
    TempList list(d.bytes);
    ListDirectory dir;
    ASSERT_TRUE(readListDirectory(list.file, d.header, dir));
    EXPECT_EQ(dir.blockNameRecords, BLOCK_NAMES);
    EXPECT_EQ(dir.layerNameRecords, layerNames);
    EXPECT_EQ(nameRecordAt(dir.layerNameRecords, 2999), "LAYER-NAME-2999");
}

TEST(ListDirectory, RefusesWhatTheFileDoesNotHold) {
    const DirectoryFile good({0, 98, 120}, BLOCK_NAMES, LAYER_NAMES, {2, 0, 7}, {1, 2, 1});
    struct Case {
        const char* what;
        void (*spoil)(ListHeader&, Bytes&);
    };
    const Case cases[] = {
        {"no directory", [](ListHeader& h, Bytes&) { h.directoryOffset = 0; }},
        {"negative block count", [](ListHeader& h, Bytes&) { h.blockCount = -1; }},
        {"negative layer count", [](ListHeader& h, Bytes&) { h.layerCount = -3; }},
        {"layer flags cut short", [](ListHeader&, Bytes& b) { b.pop_back(); }},
        {"layer flags beyond the end", [](ListHeader& h, Bytes&) { h.layerFlagsOffset = 1 << 20; }},
        {"MView groups cut short", [](ListHeader& h, Bytes&) { h.mviewWords = 1000; }},
        {"MView table before the names", [](ListHeader& h, Bytes&) { h.mviewTableOffset = h.directoryOffset; }},
        {"more layers than name records", [](ListHeader& h, Bytes&) { h.layerCount = 4; }},
        {"a name record past the names", [](ListHeader& h, Bytes& b) { b[size_t(h.directoryOffset) + 12 + 4] = 60; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHeader h = good.header;
        Bytes bytes = good.bytes;
        c.spoil(h, bytes);
        TempList list(bytes);
        ASSERT_TRUE(list.file.seek(100));
        ListDirectory dir;
        dir.blockOffsets = {5};
        EXPECT_FALSE(readListDirectory(list.file, h, dir));
        EXPECT_TRUE(dir.blockOffsets.empty() && dir.blockNameRecords.empty() && dir.layerFlags.empty());
        EXPECT_EQ(list.file.tell(), 100);
    }
}

TEST(ListDirectory, NameRecordAtIndex) {
    const struct {
        int index;
        std::string_view name;
    } blockCases[] = {{0, ""}, {1, "A"}, {2, "DOOR"}, {3, ""}, {-1, ""}};
    for (const auto& c : blockCases) EXPECT_EQ(nameRecordAt(BLOCK_NAMES, c.index), c.name) << c.index;
    EXPECT_EQ(nameRecordAt(LAYER_NAMES, 2), "RED");
    EXPECT_EQ(nameRecordAt(LAYER_NAMES, 1), "");
    // A record longer than what is left is no name.
    const Bytes cut = {3, 'A', 0, 9, 'B'};
    EXPECT_EQ(nameRecordAt(cut, 0), "A");
    EXPECT_EQ(nameRecordAt(cut, 1), "");
}

}  // namespace
}  // namespace lum::display_list
