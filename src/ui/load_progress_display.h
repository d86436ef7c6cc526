// The loader's progress and error messages on the status strip: the path, stage and running
// number fields while a drawing loads, and one message line naming the reason of a failed load.
#pragma once

#include <cstdint>
#include <string_view>

#include "dwg/load_progress.h"
#include "screen/screen.h"

namespace lum::ui {

// Paints the strip (drawing-area rows 441-464, x 1-639) light grey.
void clearStatusStrip(screen::Screen& screen);
// Clears the strip and shows the message of a LoadResult code in field (15, 50).
void showLoadError(screen::Screen& screen, uint8_t code);
// Clears the strip and shows a message of its own (one that names a place and a reason).
void showLoadErrorText(screen::Screen& screen, std::string_view text);

class LoadProgressDisplay final : public dwg::LoadProgress {
public:
    explicit LoadProgressDisplay(screen::Screen& screen) : screen_(screen) {}

    void clearStatusStrip() override;
    void showStatusField(int16_t column, int16_t width, std::string_view text) override;
    void showProgressCount(int32_t n) override;
    void showLoadError(uint8_t code) override;
    void showLoadErrorText(std::string_view text) override;

private:
    screen::Screen& screen_;
};

}  // namespace lum::ui
