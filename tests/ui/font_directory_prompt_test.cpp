// The SHX font-directory prompt: its edit rules, the txt.shx check and what it returns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "ui/font_directory_prompt.h"
#include "ui_rig.h"

namespace lum::ui {
namespace {

using test::UiRig;
namespace fs = std::filesystem;

constexpr uint16_t ENTER = 0x1C0D, BACKSPACE = 0x0E08, LEFT = 0x4B00, ESC = 0x011B;

// A directory holding a txt.shx (named as given), removed at the end of the test.
struct FontDirectory {
    fs::path path;
    explicit FontDirectory(const char* fileName = "txt.shx") {
        path = fs::temp_directory_path() / ("lum_fonts_" + std::to_string(getpid()));
        fs::create_directories(path);
        std::ofstream(path / fileName) << "shapes";  // only opened, never read
    }
    ~FontDirectory() { fs::remove_all(path); }
    std::string text() const { return path.string(); }
};

struct PromptRig : UiRig {
    void type(const std::string& text) {
        for (char c : text) backend.key(uint16_t(0x1000 | uint8_t(c)));
    }
    std::string run(std::string_view start) { return promptFontDirectory(ui, machine.dos, start); }
    void runOut(std::string_view start) { EXPECT_THROW(run(start), platform::QuitRequest); }
    std::string promptLine() const { return cells(8, 5, 64); }
    std::string editLine() const { return cells(8, 7, 64); }
};

TEST(FontDirectoryPrompt, EnterChecksTheDirectoryAndStoresItWithItsSeparator) {
    const FontDirectory fonts;
    const std::string dir = fonts.text();
    struct Case {
        const char* name;
        std::string start;
        std::vector<uint16_t> keys;  // before the text typed
        std::string typed;
        std::string result;
    };
    const Case cases[] = {
        {"the given directory accepted as it is", dir + "/", {}, "", dir + "/"},
        {"typed without a trailing separator", "", {}, dir, dir + "/"},
        {"Backspace at the start does nothing", "", {BACKSPACE, BACKSPACE, LEFT}, dir, dir + "/"},
        {"Backspace and Left take characters back", dir + "/xy", {BACKSPACE, LEFT}, "", dir + "/"},
        {"an empty field", dir + "/", std::vector<uint16_t>(dir.size() + 1, BACKSPACE), "", ""},
        {"a field that starts with a space", "", {}, " " + dir, ""},
        {"Esc and arrows are ignored", dir, {ESC, 0x4800, 0x5000}, "", dir + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRig rig;
        for (uint16_t k : c.keys) rig.backend.key(k);
        rig.type(c.typed);
        rig.backend.key(ENTER);
        EXPECT_EQ(rig.run(c.start), c.result);
        EXPECT_EQ(rig.screen.state.saveStackTop, 0);
    }
}

TEST(FontDirectoryPrompt, EnterAcceptsTheFontsDirectoryShippedBesideTheProgram) {
    // Named from the program's directory: the absolute path of a build tree may be longer than
    // the 64 characters the settings keep.
    const fs::path before = fs::current_path();
    fs::current_path(LUM_BIN_DIR);
    PromptRig rig;
    rig.backend.key(ENTER);
    EXPECT_EQ(rig.run("fonts/"), "fonts/");
    fs::current_path(before);
}

TEST(FontDirectoryPrompt, TheCheckFileIsFoundWithoutRegardToCase) {
    const FontDirectory fonts("TXT.SHX");
    PromptRig rig;
    rig.backend.key(ENTER);
    EXPECT_EQ(rig.run(fonts.text() + "/"), fonts.text() + "/");
}

TEST(FontDirectoryPrompt, AWrongDirectoryIsShownUntilTheNextKeyAndThePromptStaysOpen) {
    const FontDirectory fonts;
    const std::string missing = fonts.text() + "/nowhere";
    {
        PromptRig rig;
        rig.type(missing);
        rig.backend.key(ENTER);
        rig.runOut("");
        EXPECT_EQ(rig.promptLine(), std::string(FONT_PROMPT_WRONG));
        EXPECT_EQ(rig.cellBackground(8, 5), 4);
        EXPECT_EQ(rig.editLine().substr(0, missing.size()), missing) << "the text stays";
    }
    {
        PromptRig rig;
        rig.type(missing);
        rig.backend.key(ENTER);
        rig.backend.key(BACKSPACE);
        rig.runOut("");
        EXPECT_EQ(rig.promptLine(), std::string(FONT_PROMPT_TEXT));
        EXPECT_EQ(rig.cellBackground(8, 5), 8);
    }
    {
        PromptRig rig;
        rig.type(missing);
        rig.backend.key(ENTER);
        for (size_t k = 0; k < std::string("/nowhere").size(); ++k) rig.backend.key(BACKSPACE);
        rig.backend.key(ENTER);
        EXPECT_EQ(rig.run(""), fonts.text() + "/");
    }
}

TEST(FontDirectoryPrompt, TheTextKeepsAtMost63Characters) {
    PromptRig rig;
    rig.type(std::string(62, 'a') + "bcdef");
    rig.backend.key(ENTER);
    rig.runOut("");
    EXPECT_EQ(rig.editLine(), std::string(62, 'a') + "b" + TEXT_CURSOR_CODE)
        << "typing past 63 characters overwrites the last place, which the cursor then covers";
    EXPECT_EQ(rig.promptLine(), std::string(FONT_PROMPT_WRONG));
}

TEST(FontDirectoryPrompt, TheBoxShowsTheHintAndTheTextWithItsCursor) {
    PromptRig rig;
    rig.runOut("/usr/my fonts/");
    EXPECT_EQ(rig.cells(7, 9, 61), std::string(FONT_PROMPT_HINT));
    EXPECT_EQ(rig.editLine(), std::string("/usr/my fonts/") + TEXT_CURSOR_CODE + std::string(49, ' '))
        << "a directory with a space is edited at its end";
    EXPECT_EQ(rig.cellBackground(8, 7), 9);
    EXPECT_EQ(rig.cellForeground(8, 7), 2);
}

}  // namespace
}  // namespace lum::ui
