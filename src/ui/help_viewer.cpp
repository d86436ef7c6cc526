// Help window paging: every page rewinds the file and skips the display lines above it.
#include "ui/help_viewer.h"

#include <algorithm>
#include <array>

#include "platform/dos.h"
#include "platform/file.h"
#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "screen/input.h"
#include "screen/lines.h"
#include "ui/box.h"
#include "ui/font_files.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr screen::BoxRecord HELP_BOX{8, 5, 64, HELP_PAGE_LINES};
constexpr size_t HELP_BUFFER_BYTES = 64;
constexpr uint8_t HELP_BACKGROUND = screen::ScreenColour::LightGrey, HELP_TEXT = screen::ScreenColour::Black;
using platform::BUTTON_LEFT;
using platform::BUTTON_RIGHT;
using platform::ScanCode;

// Reads one display line into buffer (NUL-filled beforehand by the caller): up to 63 characters,
// ended by the line end, which is taken along (a CR right before it is dropped). A line of 63
// characters takes its line end too, so it is one display line. False at the end of the file.
bool readDisplayLine(platform::File& file, std::array<char, HELP_BUFFER_BYTES>& buffer) {
    size_t length = 0;
    char c = 0;
    bool any = false;
    while (length < size_t(HELP_LINE_CHARS)) {
        if (file.read(&c, 1) != 1) return any;
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            char next = 0;
            if (file.read(&next, 1) != 1) return true;
            if (next == '\n') return true;
            file.seek(-1, platform::File::Origin::Current);
        }
        buffer[length++] = c;
    }
    // Full: a line end directly after the 63rd character belongs to this line.
    const int64_t here = file.tell();
    if (file.read(&c, 1) == 1) {
        if (c == '\r') {
            char next = 0;
            if (file.read(&next, 1) == 1 && next == '\n') return true;
        } else if (c == '\n') {
            return true;
        }
        file.seek(here);
    }
    return true;
}

// Draws the page from display line top; true when its last row could be read.
bool drawPage(Ui& ui, platform::File& file, int top) {
    file.seek(0);
    std::array<char, HELP_BUFFER_BYTES> buffer{};
    for (int k = 0; k < top; ++k)
        if (!readDisplayLine(file, buffer)) break;
    bool lastRead = false;
    for (int k = 0; k < HELP_PAGE_LINES; ++k) {
        buffer.fill(0);
        lastRead = readDisplayLine(file, buffer);
        drawCellsOnScreen(ui.screen, {HELP_BOX.col, uint8_t(HELP_BOX.row + k), HELP_BACKGROUND, HELP_TEXT},
                          std::string_view(buffer.data(), buffer.size()));
    }
    return lastRead;
}

}  // namespace

platform::FatalExit helpFileMissing(const std::string& path) { return {1, "File " + path + " not found"}; }

HelpResult showHelp(Ui& ui, std::string& dataFilePath) {
    setDataFileName(dataFilePath, HELP_FILE_NAME);
    platform::File file = ui.screen.machine.dos.open(dataFilePath, "r");
    if (!file) return HelpResult::FileMissing;

    screen::Screen& screen = ui.screen;
    screen::saveScreenArea(screen, HELP_BOX);
    drawBoxFrame(screen, HELP_BOX);
    int top = 0;
    for (;;) {
        const bool pageFull = drawPage(ui, file, top);
        screen::waitModal(screen);
        const screen::InputState& in = screen.input;
        if (in.keyAscii != 0 || in.cursorRow == 0) break;
        if ((in.buttons & BUTTON_RIGHT) || in.keyScan == uint8_t(ScanCode::PgUp)) top -= HELP_PAGE_LINES;
        else if ((in.buttons & BUTTON_LEFT) || in.keyScan == uint8_t(ScanCode::PgDn))
            top += pageFull ? HELP_PAGE_LINES : 0;
        else if (in.keyScan == uint8_t(ScanCode::Up))
            top -= 1;
        else if (in.keyScan == uint8_t(ScanCode::Down))
            top += pageFull ? 1 : 0;
        top = std::max(top, 0);
    }
    screen::restoreScreenArea(screen, HELP_BOX);
    return HelpResult::Closed;
}

}  // namespace lum::ui
