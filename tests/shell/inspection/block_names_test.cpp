// Which blocks the tiles screen and the block lists offer, and the names read from the
// display-list directory.
#include "shell/inspection/block_names.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "shell/inspection/name_lists.h"
#include "../shell_rig.h"

namespace lum::shell {
namespace {

using test::ShellRig;

TEST(BlockSelection, ListNameAndUnnamedSwitchDecide) {
    struct Case {
        const char* name;
        int32_t offset;
        uint8_t unnamedOff;
        bool offered;
    };
    // An offset of 0 or an empty name rules a block out whatever the switch says. The switch
    // itself affects names starting with an asterisk: with it set, *U7 drops out while DOOR stays.
    const Case cases[] = {
        {"DOOR", 500, 0, true},  {"DOOR", 500, 1, true}, {"DOOR", 0, 0, false},  // no display list
        {"", 500, 0, false},                                                     // no name
        {"*X12", 500, 0, false}, {"*D3", 500, 0, false},                         // hatch, dimension
        {"*U7", 500, 0, true},   {"*U7", 500, 1, false}, {"*", 500, 0, true},
        {"*x1", 500, 0, true},  // only the capital letters mark hatch and dimension blocks
    };
    for (const Case& c : cases)
        EXPECT_EQ(blockSelectable(c.name, c.offset, c.unnamedOff), c.offered)
            << c.name << " offset " << c.offset << " unnamed off " << int(c.unnamedOff);
}

// Byte 0 of a record is the text length plus 2, the characters start at byte 1 and a NUL follows
// them: DOOR gives 4 + 2 = 6 with the NUL at byte 5. An empty name is the exception, with 0
// instead of 2. The longest text, 62 characters, gives 64.
TEST(BlockSelection, NameRecordsKeepAtMost62Characters) {
    const NameRecord door = toNameRecord("DOOR");
    EXPECT_EQ(door[0], 6);
    EXPECT_EQ(nameRecordText(door), "DOOR");
    EXPECT_EQ(door[5], 0) << "NUL after the characters";
    EXPECT_EQ(toNameRecord("")[0], 0);
    const std::string longName(80, 'N');
    const NameRecord cut = toNameRecord(longName);
    EXPECT_EQ(cut[0], 64);
    EXPECT_EQ(nameRecordText(cut), longName.substr(0, 62));
}

// DOOR, *X1, *D2, *U3 and WINDOW inserted; EMPTY defined but never inserted, so without a list;
// one layer, WALLS.
class BlockLists : public ShellRig {
protected:
    // The indices used by the tests follow from this order: DOOR 0, *X1 1, *D2 2, *U3 3, WINDOW 4,
    // EMPTY 5. The list box spy is installed last, as it needs the shell that the base set-up
    // provides.
    void SetUp() override {
        ShellRig::SetUp();
        dwg_writer::DwgBuilder b = test::blocksDrawing({"DOOR", "*X1", "*D2", "*U3", "WINDOW"});
        b.layer("WALLS", 1);
        b.beginBlock("EMPTY");
        b.line({0, 0}, {1, 1});
        b.endBlock();
        open(writeDrawing("blocks.dwg", b));
        list = &test::ListBoxSpy::install(*shell);
    }
    // Borrowed from the spy's install call; the fixture does not delete it.
    test::ListBoxSpy* list = nullptr;
};

TEST_F(BlockLists, SelectableBlocksFollowTheUnnamedSwitch) {
    ASSERT_EQ(view().blockCount, 6);
    const int64_t position = view().listFile->tell();
    // Indices 1 and 2 are the hatch and dimension blocks and 5 has no list, so the result has
    // gaps. A position in this vector is therefore not a block index.
    EXPECT_EQ(listSelectableBlocks(view()), (std::vector<int16_t>{0, 3, 4}));
    view().unnamedBlocksOff = 1;
    EXPECT_EQ(listSelectableBlocks(view()), (std::vector<int16_t>{0, 4}));
    // The list file's position is shared with other readers of the view, so a lookup has to leave
    // it where it was.
    EXPECT_EQ(view().listFile->tell(), position);
}

TEST_F(BlockLists, NamesComeFromTheDirectoryWithTheFilePositionKept) {
    const int64_t position = view().listFile->tell();
    EXPECT_EQ(nameRecordText(readBlockName(view(), 4)), "WINDOW");
    EXPECT_EQ(readBlockName(view(), 4)[0], 8);
    EXPECT_EQ(nameRecordText(readBlockName(view(), 3)), "*U3 #3") << "the loader numbers unnamed blocks";
    EXPECT_EQ(readBlockName(view(), 5)[0], 0) << "a block without a list has no name in the directory";
    EXPECT_EQ(nameRecordText(readLayerName(view(), 0)), "WALLS");
    // 6 is one past the last index and -1 below the first; both give an empty record instead of
    // reading outside the directory.
    EXPECT_EQ(readBlockName(view(), 6)[0], 0) << "past the last block";
    EXPECT_EQ(readLayerName(view(), -1)[0], 0);
    EXPECT_EQ(view().listFile->tell(), position);
}

TEST_F(BlockLists, TheBlockListOffersTheSelectableBlocksAndGivesTheChosenIndex) {
    // Row 2 of the list stands for entry 2 of the selectable indices {0, 3, 4}, so block 4 is
    // chosen and not block 2.
    list->answer = 2;
    EXPECT_EQ(pass(CommandCode::ShowBlock), CommandCode::Redraw);
    EXPECT_EQ(list->rows, "DOOR   \n*U3 #3 \nWINDOW \n") << "width: longest name + 2";
    EXPECT_EQ(list->count, 3);
    // The longest names, "*U3 #3" and "WINDOW", have 6 characters; a space and the line feed make
    // 8.
    EXPECT_EQ(list->width, 8);
    EXPECT_EQ((std::array<int, 3>{list->col, list->row, list->visibleRows}), (std::array<int, 3>{5, 4, 29}));
    EXPECT_EQ(view().selectedIndex, 4);
    EXPECT_EQ(view().colourMode, render::ColourMode::OneBlock);

    view().unnamedBlocksOff = 1;
    // Without *U3 the indices are {0, 4}, so WINDOW has moved up to row 1 but must still give
    // block 4.
    list->answer = 1;
    EXPECT_EQ(pass(CommandCode::ShowOnlyBlock), CommandCode::Redraw);
    EXPECT_EQ(list->rows, "DOOR   \nWINDOW \n");
    EXPECT_EQ(view().selectedIndex, 4);
    EXPECT_EQ(view().colourMode, render::ColourMode::OnlyBlock);
}

TEST_F(BlockLists, ACancelledListLeavesTheViewAlone) {
    view().colourMode = render::ColourMode::Inserts;
    view().selectedIndex = 0;
    // -1 is the answer of a list left without a choice. The commands then return None, so no
    // redraw is requested, and the mode and index set above must survive all three.
    list->answer = -1;
    for (CommandCode code : {CommandCode::ShowBlock, CommandCode::ShowOnlyBlock, CommandCode::ShowLayer}) {
        EXPECT_EQ(pass(code), CommandCode::None) << code;
        EXPECT_EQ(view().colourMode, render::ColourMode::Inserts) << code;
        EXPECT_EQ(view().selectedIndex, 0) << code;
    }
    EXPECT_EQ(row(0).substr(2, 4), "File") << "the menu bar is back";
}

}  // namespace
}  // namespace lum::shell
