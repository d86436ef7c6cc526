// The pick: a 12 x 12 box that follows the cursor over the drawing, the pick pass on a click,
// and the information panel for the entity it found.
#pragma once

#include "render/renderer.h"
#include "shell/drawing_view.h"
#include "ui/pick_info_panel.h"

namespace lum::shell {

class Shell;

inline constexpr int16_t PICK_BOX_SIZE = 12;

// Either button picks (true when an entity passes through the box; the renderer's result holds
// it), Esc cancels (false).
bool pickEntity(Shell& shell);

// What the panel shows of a pick result: names read from the view's directory, the path as
// far as the renderer recorded it.
ui::PickInfo pickInfoOf(const DrawingView& view, const render::RedrawResult& result);

// The panel until a button, a key or the cursor on the menu bar; then the screen under it
// comes back.
void showPickInfo(Shell& shell, const DrawingView& view, const render::RedrawResult& result);

}  // namespace lum::shell
