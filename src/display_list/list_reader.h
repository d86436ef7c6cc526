// Reads the display-list file for the walkers. Block references jump between the main list
// and the block lists for every reference; a read window over the file turns those jumps into
// memory copies instead of a seek, a read and a seek back on the file each time. Large reads
// (chunks of the main list) go straight to the file.
//
// A pass starts the reader at the file's position (begin) and leaves the file where the walk
// ended (end), so callers see the file as if the walk had read it directly. A worker of a
// parallel pass reads a memory image of the whole file instead (beginImage): the same bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace lum::platform {
class File;
}

namespace lum::display_list {

class ListReader {
public:
    static constexpr uint32_t WINDOW_BYTES = 16384;

    void begin(platform::File* file);
    // Reads `image` (the whole file's bytes, kept alive by the caller) from `position`.
    void beginImage(std::span<const uint8_t> image, int64_t position);
    void end();

    // Bytes copied into dst (short at the end of the file or on an error). Block walks read
    // from the window again and again, so that case is inline.
    size_t read(void* dst, size_t bytes) {
        if (windowData_ && bytes != 0 && windowBytes_ != 0 && position_ >= windowStart_ &&
            position_ + int64_t(bytes) <= windowStart_ + int64_t(windowBytes_)) {
            std::memcpy(dst, windowData_ + (position_ - windowStart_), bytes);
            position_ += int64_t(bytes);
            return bytes;
        }
        return readOutsideWindow(dst, bytes);
    }
    bool seek(int64_t position);
    int64_t tell() const { return position_; }
    bool open() const { return file_ != nullptr || image_; }

private:
    bool fileAt(int64_t position);
    size_t readOutsideWindow(void* dst, size_t bytes);

    platform::File* file_ = nullptr;
    int64_t position_ = 0;       // where the walk reads next
    int64_t filePosition_ = -1;  // where the file is, -1 when unknown
    std::unique_ptr<uint8_t[]> window_;
    const uint8_t* windowData_ = nullptr;  // window_, or the image's bytes
    int64_t windowStart_ = 0;
    uint64_t windowBytes_ = 0;
    bool image_ = false;
};

}  // namespace lum::display_list
