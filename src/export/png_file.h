// A cairo image surface written as a PNG file with libpng, at a fast compression level: cairo's
// own writer compresses harder, which for a 1920x1440 picture costs more than drawing a small
// drawing does.
#pragma once

#include <cairo.h>

#include <string>

namespace lum::exporting {

// RGB24 surfaces as RGB, ARGB32 ones as RGBA (un-premultiplied). The reason on failure, empty
// on success.
std::string writePngFile(cairo_surface_t* image, const std::string& path);

}  // namespace lum::exporting
