// cairo compresses a PDF's streams with zlib at its default level and offers no setting for it.
// At that level deflate is a third of big30k's export; at the fastest level a fifth as long, the
// file a quarter larger. cairo asks for the level through deflateInit_, which this program
// defines: the dynamic linker binds cairo's call to it before zlib's own (an executable's
// definitions come first), and it asks zlib for its fastest level. Nothing else here calls
// deflateInit_ (libpng and the PNG writer go through deflateInit2_, with their own levels).
//
// Compiled into each program that links lum_export (an interface source of that library): the
// definition must be the executable's own.
#include <zlib.h>

extern "C" int deflateInit_(z_streamp stream, int /*level*/, const char* version, int streamSize) {
    constexpr int MEMORY_LEVEL = 8;  // zlib's default
    return deflateInit2_(stream, Z_BEST_SPEED, Z_DEFLATED, MAX_WBITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
