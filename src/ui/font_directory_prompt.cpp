// The font-directory prompt: box (7, 4) 66 x 7 cells, prompt line on row 5, edit line on row 7,
// hint on row 9.
#include "ui/font_directory_prompt.h"

#include <algorithm>
#include <array>

#include "platform/dos.h"
#include "platform/key_words.h"
#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr screen::BoxRecord PROMPT_BOX{7, 4, 66, 7};
constexpr int BOX_COLUMNS = 66;
constexpr int PROMPT_COL = 8, PROMPT_ROW = 5;
constexpr int EDIT_COL = 8, EDIT_ROW = 7;
constexpr int HINT_COL = 7, HINT_ROW = 9;
constexpr int EDIT_BUFFER_CHARS = 66;
constexpr int EDIT_SHOWN_CHARS = 64;
constexpr uint8_t PROMPT_BACKGROUND = screen::ScreenColour::LightGrey,
                  PROMPT_WRONG_BACKGROUND = screen::ScreenColour::Cyan, PROMPT_TEXT = screen::ScreenColour::Black;
constexpr uint8_t EDIT_BACKGROUND = screen::ScreenColour::DarkRed, EDIT_TEXT = screen::ScreenColour::Yellow;
constexpr uint8_t ASCII_BACKSPACE = 8, ASCII_ENTER = 13;
constexpr char SEPARATOR = '/';

void drawPrompt(Ui& ui, bool wrong) {
    drawCellsOnScreen(ui.screen,
                      {PROMPT_COL, PROMPT_ROW, wrong ? PROMPT_WRONG_BACKGROUND : PROMPT_BACKGROUND, PROMPT_TEXT},
                      wrong ? FONT_PROMPT_WRONG : FONT_PROMPT_TEXT);
}

// The directory when it holds txt.shx (any case), else nothing.
bool holdsCheckFile(platform::Dos& dos, const std::string& directory) {
    if (platform::File exact = dos.open(directory + std::string(FONT_CHECK_FILE), "rb")) return true;
    for (const platform::DirEntry& entry : dos.findFiles(directory + std::string(FONT_CHECK_FILE), 0))
        if (platform::File found = dos.open(directory + entry.name, "rb")) return true;
    return false;
}

}  // namespace

std::string promptFontDirectory(Ui& ui, platform::Dos& dos, std::string_view directory) {
    screen::Screen& screen = ui.screen;
    screen::saveScreenArea(screen, PROMPT_BOX);
    const std::string blanks(BOX_COLUMNS, ' ');
    for (int k = 0; k < PROMPT_BOX.height; ++k)
        drawCellsOnScreen(screen, {PROMPT_BOX.col, uint8_t(PROMPT_BOX.row + k), PROMPT_BACKGROUND, PROMPT_TEXT},
                          blanks);
    drawBoxFrame(screen, PROMPT_BOX);
    drawCellsOnScreen(screen, {HINT_COL, HINT_ROW, PROMPT_BACKGROUND, PROMPT_TEXT}, FONT_PROMPT_HINT);

    std::array<char, EDIT_BUFFER_CHARS> edit;
    edit.fill(' ');
    // The text runs to its first control character: host directories may hold spaces.
    directory = directory.substr(0, size_t(FONT_DIRECTORY_MAX_CHARS));
    const auto end = std::find_if(directory.begin(), directory.end(), [](char c) { return uint8_t(c) < 32; });
    int i = std::min(int(end - directory.begin()), FONT_PROMPT_MAX_TEXT);
    std::copy_n(directory.begin(), i, edit.begin());

    bool wrong = false;
    for (;;) {
        drawPrompt(ui, wrong);
        for (;;) {
            edit[size_t(i)] = TEXT_CURSOR_CODE;
            drawCellsOnScreen(screen, {EDIT_COL, EDIT_ROW, EDIT_BACKGROUND, EDIT_TEXT},
                              std::string_view(edit.data(), EDIT_SHOWN_CHARS));
            screen::readKey(screen);
            edit[size_t(i)] = ' ';
            if (wrong) {
                wrong = false;
                drawPrompt(ui, false);
            }
            const uint8_t ascii = screen.input.keyAscii;
            if (ascii == ASCII_BACKSPACE || screen.input.keyScan == uint8_t(platform::ScanCode::Left)) {
                if (i > 0) edit[size_t(--i)] = ' ';
            } else if (ascii == ASCII_ENTER) {
                break;
            } else if (ascii >= 32 && i < EDIT_BUFFER_CHARS - 1) {
                edit[size_t(i++)] = char(ascii);
            }
            i = std::min(i, FONT_PROMPT_MAX_TEXT);
        }

        const std::string text(edit.data(), size_t(i));
        if (text.empty() || text.front() == ' ') {
            screen::restoreScreenArea(screen, PROMPT_BOX);
            return std::string();
        }
        std::string path = text;
        if (path.back() != SEPARATOR) path += SEPARATOR;
        if (holdsCheckFile(dos, path)) {
            screen::restoreScreenArea(screen, PROMPT_BOX);
            return path;
        }
        wrong = true;
    }
}

}  // namespace lum::ui
