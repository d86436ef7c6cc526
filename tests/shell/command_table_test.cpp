// The command table against the delivered menu file, and the menu item map read from it.
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ui/box.h"
#include "ui/menu.h"

namespace lum::shell {
namespace {

// The item codes on the lines of every menu of the delivered lum.mnu.
std::set<uint8_t> deliveredItemCodes() {
    std::ifstream in(std::string(LUM_SOURCE_DIR) + "/resources/lum.mnu", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto menu = ui::parseMenuFile(bytes);
    std::set<uint8_t> codes;
    if (!menu) return codes;
    for (int i = 0; i < menu->count; ++i) {
        const ui::Box box = menu->record(i);
        const ui::BoxHeader h = ui::decodeBoxHeader(box);
        for (int line = 1; line <= h.lines(); ++line) codes.insert(ui::boxItemCode(box, line));
    }
    return codes;
}

TEST(CommandTable, MenuItemsMatchTheDeliveredMenuFile) {
    const std::set<uint8_t> delivered = deliveredItemCodes();
    ASSERT_FALSE(delivered.empty());
    std::set<uint8_t> inTable;
    for (const CommandRow& row : commandTable())
        if (row.menuItem != 0) inTable.insert(row.menuItem);
    EXPECT_EQ(inTable.size(), 42u);
    for (uint8_t item : inTable) EXPECT_TRUE(delivered.count(item)) << "item code " << int(item);
    // Nothing else than the table's items and separators.
    for (uint8_t item : delivered)
        EXPECT_TRUE(item == ui::NOT_SELECTABLE || menuItemCommand(item) != CommandCode::None) << int(item);
}

TEST(CommandTable, MenuItemMap) {
    const std::pair<uint8_t, CommandCode> samples[] = {
        {10, CommandCode::Open},        {11, CommandCode::Exit},        {12, CommandCode::DynamicView},
        {41, CommandCode::Help},        {64, CommandCode::ChooseMView}, {79, CommandCode::MarkerView},
        {84, CommandCode::RasterFont1}, {85, CommandCode::RasterFont0}, {92, CommandCode::ZoomExtents},
        {99, CommandCode::InfoByPick},  {0, CommandCode::None},         {13, CommandCode::None},
        {127, CommandCode::None},       {255, CommandCode::None},
    };
    for (auto [item, command] : samples) EXPECT_EQ(menuItemCommand(item), command) << int(item);
}

TEST(CommandTable, EveryCodeFindsItsOwnRowAndOtherNumbersNone) {
    std::set<int> codes;
    for (const CommandRow& row : commandTable()) {
        codes.insert(int(row.code));
        ASSERT_NE(findCommand(row.code), nullptr) << row.code;
        EXPECT_EQ(findCommand(row.code)->code, row.code);
        EXPECT_NE(row.routine, nullptr) << row.code;
    }
    for (int n = 0; n < 256; ++n) {
        if (!codes.count(n)) {
            EXPECT_EQ(findCommand(CommandCode(n)), nullptr) << n;
        }
    }
}

}  // namespace
}  // namespace lum::shell
