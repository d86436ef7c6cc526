#include "export/block_catalogue.h"

#include <array>

#include "display_list/list_directory.h"
#include "render/stroke_target.h"
#include "render/text.h"

namespace lum::exporting {
namespace {

constexpr double TITLE_POINTS = 14.0;  // the capitals' height
constexpr double TITLE_LINE_PT = 1.0;

// The strokes of the vector font's glyphs (glyph units, y up) into a cairo path at `scale`
// output units per glyph unit from a baseline's start.
class TitleStrokes final : public render::StrokeTarget {
public:
    TitleStrokes(cairo_t* target, double x, double baseline, double scale)
        : target_(target), x_(x), baseline_(baseline), scale_(scale) {}
    void vertex(float x, float y, uint32_t slot) override {
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        slots_[slot] = {x, y};
    }
    void stroke(uint32_t count) override {
        for (uint32_t k = 0; k < count && k < slots_.size(); ++k) {
            const double x = x_ + slots_[k][0] * scale_, y = baseline_ - slots_[k][1] * scale_;
            if (k == 0) cairo_move_to(target_, x, y);
            else
                cairo_line_to(target_, x, y);
        }
    }

private:
    cairo_t* target_;
    double x_, baseline_, scale_;
    std::vector<std::array<float, 2>> slots_;
};

}  // namespace

std::vector<NamedBlock> namedBlocks(const render::RenderView& view) {
    std::vector<NamedBlock> blocks;
    display_list::ListDirectory directory;
    if (!view.listFile || !view.blockOffsets || !display_list::readListDirectory(*view.listFile, view, directory))
        return blocks;
    for (int i = 0; i < view.blockCount; ++i) {
        const std::string_view name = display_list::nameRecordAt(directory.blockNameRecords, i);
        if (name.empty() || name[0] == '*' || view.blockOffsets[i] <= 0) continue;
        blocks.push_back({std::string(name), view.blockOffsets[i]});
    }
    return blocks;
}

void drawTitle(cairo_t* target, const ListPlacement& p, std::string_view name, const Rgb& ink,
               std::span<const uint8_t> vectorFont) {
    cairo_reset_clip(target);
    const double baseline = p.canvas.areaY - TITLE_BAND_MM * POINTS_PER_MM / 3;
    TitleStrokes strokes(target, p.canvas.areaX, baseline, TITLE_POINTS * render::VECTOR_FONT_SCALE);
    const std::string text(name);
    render::drawVectorString(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), vectorFont, strokes);
    cairo_set_source_rgb(target, ink.r / 255.0, ink.g / 255.0, ink.b / 255.0);
    cairo_set_line_width(target, TITLE_LINE_PT);
    cairo_stroke(target);
}

}  // namespace lum::exporting
