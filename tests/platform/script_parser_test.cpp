#include "platform/script/script_parser.h"

#include <gtest/gtest.h>

#include "platform/key_words.h"
#include "platform/mouse_driver.h"

namespace lum::platform {
namespace {

std::vector<ScriptEvent> parsed(std::string_view text) {
    auto result = parseScript(text);
    if (auto* error = std::get_if<ScriptError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<std::vector<ScriptEvent>>(std::move(result));
}

TEST(ScriptParser, EveryVerb) {
    const auto events = parsed(
        "# a comment\n"
        "\n"
        "key Esc\n"
        "  key Ctrl+r\r\n"
        "key Shift+F1\n"
        "key Alt+t\n"
        "type C:/A b\n"
        "move 638 467\n"
        "motion -5 +7\n"
        "press both\n"
        "release\n"
        "click right\n"
        "wait 250\n"
        "snap out dir/first.png\n"
        "row 38");
    ASSERT_EQ(events.size(), 13u);
    using Kind = ScriptEvent::Kind;
    EXPECT_EQ(events[0].kind, Kind::Key);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[0].key.keyWord, 0x011B);
    EXPECT_EQ(events[1].key.keyWord, 0x1312);
    EXPECT_EQ(events[1].key.shiftFlags, SHIFT_CTRL);
    EXPECT_EQ(events[2].key.keyWord, 0x5400);
    EXPECT_EQ(events[2].key.shiftFlags, SHIFT_LEFT);
    EXPECT_EQ(events[3].key.keyWord, 0x1400);
    EXPECT_EQ(events[3].key.shiftFlags, SHIFT_ALT);
    ASSERT_EQ(events[4].kind, Kind::Type);
    ASSERT_EQ(events[4].keys.size(), 6u);
    EXPECT_EQ(events[4].keys[0].keyWord, 0x2E43);  // 'C' with Shift
    EXPECT_EQ(events[4].keys[1].keyWord, 0x273A);  // ':'
    EXPECT_EQ(events[4].keys[4].keyWord, 0x3920);  // the blank inside the text
    EXPECT_EQ(events[5].kind, Kind::Move);
    EXPECT_EQ(events[5].x, 638);
    EXPECT_EQ(events[5].y, 467);
    EXPECT_EQ(events[6].kind, Kind::Motion);
    EXPECT_EQ(events[6].x, -5);
    EXPECT_EQ(events[6].y, 7);
    EXPECT_EQ(events[7].kind, Kind::Press);
    EXPECT_EQ(events[7].buttons, BUTTON_BOTH);
    EXPECT_EQ(events[8].kind, Kind::Release);
    EXPECT_EQ(events[9].kind, Kind::Click);
    EXPECT_EQ(events[9].buttons, BUTTON_RIGHT);
    EXPECT_EQ(events[10].kind, Kind::Wait);
    EXPECT_EQ(events[10].ms, 250u);
    EXPECT_EQ(events[11].kind, Kind::Snap);
    EXPECT_EQ(events[11].path, "out dir/first.png");
    EXPECT_EQ(events[12].kind, Kind::Row);
    EXPECT_EQ(events[12].row, 38);
    EXPECT_EQ(events[12].line, 15);
}

TEST(ScriptParser, TypeKeepsTheRestOfTheLineExactly) {
    const auto events = parsed("type  two  \n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keys.size(), 6u);  // " two  " after the one separating blank
}

TEST(ScriptParser, ErrorsNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"jump 3", 1, "unknown command \"jump\""},
        {"key Esc\nkey Escape", 2, "unknown key \"Escape\""},
        {"key", 1, "expected a key name"},
        {"key Ctrl+1", 1, "no key word"},
        {"key Esc now", 1, "unexpected \"now\""},
        {"\n\nmove 639 0", 3, "x 639 is outside 0 to 638"},
        {"move 10", 1, "expected y"},
        {"move 0 468", 1, "y 468"},
        {"motion 1 x", 1, "expected dy, found \"x\""},
        {"motion 40000 0", 1, "outside"},
        {"press middle", 1, "expected a button"},
        {"click both", 1, "expected a button"},
        {"release left", 1, "unexpected"},
        {"wait -1", 1, "outside"},
        {"wait soon", 1, "expected milliseconds"},
        {"snap", 1, "expected a file name"},
        {"row 39", 1, "row 39 is outside 0 to 38"},
        {"type", 1, "expected text"},
        {"type tab\there", 1, "character with code 9"},
    };
    for (const Case& c : cases) {
        auto result = parseScript(c.script);
        const auto* error = std::get_if<ScriptError>(&result);
        ASSERT_TRUE(error) << c.script;
        EXPECT_EQ(error->line, c.line) << c.script;
        EXPECT_NE(error->message.find(c.fragment), std::string::npos) << c.script << " -> " << error->message;
    }
}

}  // namespace
}  // namespace lum::platform
