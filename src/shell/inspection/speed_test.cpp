#include "shell/inspection/speed_test.h"

#include <cstdio>

#include "platform/file.h"
#include "platform/key_words.h"
#include "screen/driver.h"
#include "screen/input.h"
#include "shell/shell.h"
#include "ui/status_line.h"

namespace lum::shell {
namespace {

constexpr ui::StatusField RESULT_FIELD{3, 64};

}  // namespace

std::string speedTestText(uint32_t elapsedMs) {
    char text[96];
    std::snprintf(text, sizeof text, "*** Speed Test Result:%lu ms   Press [Esc] key ***",
                  static_cast<unsigned long>(elapsedMs));
    std::string s(text);
    if (s.size() < SPEED_TEST_TEXT_CHARS) s.resize(SPEED_TEST_TEXT_CHARS, ' ');
    return s;
}

void speedTest(Shell& shell) {
    DrawingView& view = shell.currentView;
    setNormalArea(shell.areas, view);
    platform::File* file = view.listFile;
    const int64_t position = file ? file->tell() : 0;
    screen::setColour(shell.screen, shell.screen.state.currentColour);  // as in markerView
    const uint32_t t0 = shell.machine.dos.clockMs();
    for (int i = 0; i < SPEED_TEST_DRAWS; ++i) {
        render::redrawView(shell.renderer, view, render::MODE_DRAW);
        if (file) file->seek(position);
    }
    const uint32_t elapsed = shell.machine.dos.clockMs() - t0;
    ui::showStatusField(shell.screen, RESULT_FIELD, speedTestText(elapsed));
    // Keys and mouse events are both taken, so that a click is not left waiting; only Esc ends.
    do {
        screen::waitInputEvent(shell.screen);
    } while (shell.screen.input.keyScan != uint8_t(platform::ScanCode::Esc));
}

void markerView(Shell& shell) {
    DrawingView& view = shell.currentView;
    platform::File* file = view.listFile;
    const int64_t position = file ? file->tell() : 0;
    setNormalArea(shell.areas, view);
    // Text drawn since the last draw (the busy indicator) left the driver's colour register at
    // its foreground; the renderer compares against currentColour, so make them agree.
    screen::setColour(shell.screen, shell.screen.state.currentColour);
    render::redrawView(shell.renderer, view, render::MODE_MARKERS);
    setFullScreenArea(shell.areas);
    if (file) file->seek(position);
}

}  // namespace lum::shell
