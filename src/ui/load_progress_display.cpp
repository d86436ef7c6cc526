#include "ui/load_progress_display.h"

#include "screen/driver.h"
#include "screen/lines.h"
#include "ui/status_line.h"

namespace lum::ui {

namespace {

constexpr uint8_t STRIP_COLOUR = screen::ScreenColour::LightGrey;

}  // namespace

void clearStatusStrip(screen::Screen& screen) {
    screen::setColour(screen, STRIP_COLOUR);
    screen::fillBoxInterior(screen, 0, 440, 640, 465);
}

void showLoadError(screen::Screen& screen, uint8_t code) {
    clearStatusStrip(screen);
    showStatusField(screen, LOAD_ERROR_FIELD, dwg::loadErrorMessage(code));
}

void showLoadErrorText(screen::Screen& screen, std::string_view text) {
    clearStatusStrip(screen);
    showStatusField(screen, dwg::FIELD_ERROR_TEXT.column, dwg::FIELD_ERROR_TEXT.width,
                    text.substr(0, size_t(dwg::FIELD_ERROR_TEXT.width)));
}

void LoadProgressDisplay::clearStatusStrip() { ui::clearStatusStrip(screen_); }

void LoadProgressDisplay::showStatusField(int16_t column, int16_t width, std::string_view text) {
    ui::showStatusField(screen_, column, width, text);
}

void LoadProgressDisplay::showProgressCount(int32_t n) { ui::showProgressCount(screen_, n); }

void LoadProgressDisplay::showLoadError(uint8_t code) { ui::showLoadError(screen_, code); }

void LoadProgressDisplay::showLoadErrorText(std::string_view text) { ui::showLoadErrorText(screen_, text); }

}  // namespace lum::ui
