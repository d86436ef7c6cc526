/*
 * Backs a cairo image surface with an anonymous mapping whose lifetime is tied to the surface,
 * falling back to cairo's own allocation when the mapping fails.
 */
#include "export/image_surface.h"

#include <sys/mman.h>

#include <cstddef>

namespace lum::exporting {
namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

struct Mapping {
    void* address;
    size_t bytes;
};

// cairo tells user data apart by the key's address, so its value does not matter.
const cairo_user_data_key_t MAPPING_KEY{};

void unmap(void* data) {
    auto* mapping = static_cast<Mapping*>(data);
    ::munmap(mapping->address, mapping->bytes);
    delete mapping;
}

}  // namespace

cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    // Sizes that give nothing to map go to cairo, which judges them itself.
    if (stride <= 0 || height <= 0) return cairo_image_surface_create(format, width, height);
    const size_t used = size_t(stride) * size_t(height);
    // Rounded up to whole huge pages: 1920x1440 at 4 bytes a pixel is 11,059,200 bytes, which
    // becomes six pages, 12,582,912.
    const size_t bytes = (used + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
    void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return cairo_image_surface_create(format, width, height);
    // Only a hint: without huge pages the mapping works as well, page by page.
    ::madvise(address, bytes, MADV_HUGEPAGE);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width,
                                                                   height, stride);
    auto* mapping = new Mapping{address, bytes};
    if (cairo_surface_set_user_data(surface, &MAPPING_KEY, mapping, unmap) != CAIRO_STATUS_SUCCESS) unmap(mapping);
    return surface;
}

}  // namespace lum::exporting
