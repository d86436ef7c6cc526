/*
 * Tracks two positions, where the walk reads next and where the file really stands, and moves the
 * file when a read has to go past the window. seek just records a target, so jumps that land
 * inside the window cost no file access.
 */
#include "display_list/list_reader.h"

#include <cstring>
#include <new>

#include "platform/file.h"

namespace lum::display_list {

void ListReader::begin(platform::File* file) {
    file_ = file;
    windowBytes_ = 0;
    position_ = file ? file->tell() : 0;
    filePosition_ = position_;
    // The buffer is kept from pass to pass; if the allocation fails, reads go straight to the
    // file.
    if (!window_) window_.reset(new (std::nothrow) uint8_t[WINDOW_BYTES]);
}

void ListReader::end() {
    if (file_ && position_ != filePosition_) file_->seek(position_);
    file_ = nullptr;
    windowBytes_ = 0;
}

bool ListReader::seek(int64_t position) {
    if (!file_ || position < 0) return false;
    position_ = position;
    return true;
}

bool ListReader::fileAt(int64_t position) {
    if (filePosition_ == position) return true;
    // Unknown until the seek succeeds, so a failure makes the next call seek again.
    filePosition_ = -1;
    if (!file_->seek(position)) return false;
    filePosition_ = position;
    return true;
}

size_t ListReader::readOutsideWindow(void* dst, size_t bytes) {
    if (!file_ || bytes == 0) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    // Large reads, or no window: straight from the file.
    if (bytes >= WINDOW_BYTES / 2 || !window_) {
        if (!fileAt(position_)) return 0;
        const size_t got = file_->read(out, bytes);
        position_ += int64_t(got);
        filePosition_ = position_;
        return got;
    }
    // Refill the window at the read position.
    windowBytes_ = 0;
    if (!fileAt(position_)) return 0;
    const size_t got = file_->read(window_.get(), WINDOW_BYTES);
    filePosition_ = position_ + int64_t(got);
    windowStart_ = position_;
    windowBytes_ = uint32_t(got);
    // Near the end of the file the refill can be shorter than the request.
    const size_t take = bytes < got ? bytes : got;
    std::memcpy(out, window_.get(), take);
    position_ += int64_t(take);
    return take;
}

}  // namespace lum::display_list
