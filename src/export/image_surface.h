// The PNG export's image surface, in memory of its own: an anonymous mapping that asks the
// kernel for huge pages, so that painting a 1920x1440 picture takes a handful of page faults
// instead of thousands (a small drawing's export spent about a third of its time on them).
#pragma once

#include <cairo.h>

namespace lum::exporting {

// A cleared image surface of this format and size; a surface in an error state (cairo's own)
// when the memory cannot be had. The memory is released with the surface.
cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height);

}  // namespace lum::exporting
