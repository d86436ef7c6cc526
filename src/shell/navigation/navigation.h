// The navigation commands: the zoom rectangle, the two-point pan, the dynamic view and the
// presentation. They edit the view parameters (target, scale, angles, panMode) and leave the
// picture to the renderer; the command loop redraws afterwards.
//
// The pure steps (panByPixels, proportionalRect, applyZoomRect, applyMotion, presentationStep)
// take only the view; the interactive loops take a Navigation of the run's single instances.
#pragma once

#include <cstdint>

#include "platform/dos.h"
#include "platform/key_words.h"
#include "platform/mouse_driver.h"
#include "render/renderer.h"
#include "screen/screen.h"
#include "shell/drawing_view.h"
#include "shell/screen_areas.h"
#include "ui/ui.h"

namespace lum::shell {

// Pixels of cursor travel per mouse motion count in the dynamic view.
inline constexpr int MOTION_GAIN = 8;
// Zoom factor step per pixel and radians per pixel (0.003000000026077032 in single precision).
inline constexpr float MOTION_RATE = 0.003f;
inline constexpr float ELEVATION_MAX = 1.57f;

// The rubber rectangle (x, y, width, height in drawing-area pixels); the two-point pan keeps its
// first point in x, y and its second in width, height.
struct ZoomRect {
    int16_t x = 0, y = 0, width = 0, height = 0;
};

// What the interactive loops work with: the run's screen and input, menus, renderer, areas,
// the current view and the clock.
struct Navigation {
    screen::Screen& screen;
    ui::Ui& ui;
    render::Renderer& renderer;
    AreaState& areas;
    DrawingView& view;
    platform::Dos& dos;
};

// The presentation's step counter: 0 at start, advanced by every step, never reset.
struct PresentationState {
    uint32_t step = 0;
};

// The world point shown dx, dy pixels from the tile centre becomes the centre.
void panByPixels(DrawingView& view, int16_t dx, int16_t dy);

// The rectangle from (x1, y1) towards (x2, y2) with the area's proportions, covering the
// larger of the two spans.
ZoomRect proportionalRect(const ScreenArea& area, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Right button: the rectangle's content fills the area. Left: the picture shrinks into the
// rectangle. Both (or none): no change.
void applyZoomRect(DrawingView& view, const ScreenArea& area, const ZoomRect& rect, uint8_t buttons);

// The first point of the zoom window command: false when Esc cancelled it (the menu bar is redrawn).
bool pickFirstZoomPoint(Navigation& nav);
// The rubber rectangle from the cursor until a button applies it; false when Esc cancelled it
// (the menu bar is redrawn).
bool zoomRectangle(Navigation& nav);

// The pan command: true when the view was moved (also when both points are the same).
bool twoPointPan(Navigation& nav);

// One input event of the dynamic view: Space or both buttons toggle panMode; the left button
// zooms by the vertical motion; otherwise pan or spin. Motion in counts (MOTION_GAIN pixels).
void applyMotion(DrawingView& view, uint8_t keyScan, uint8_t buttons, int16_t motionX, int16_t motionY);

// The dynamic view command: the page-flipped frames until the right button or Esc.
void dynamicView(Navigation& nav);

// One step of the presentation with counter state.step; true when the presentation ends (the
// counter then stays where it is).
bool presentationStep(DrawingView& view, PresentationState& state, platform::Dos& dos);

// The presentation command: the presentation until its last step, a key or a button.
void presentation(Navigation& nav, PresentationState& state);

}  // namespace lum::shell
