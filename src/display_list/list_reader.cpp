/*
 * Keeps two positions apart: where the walk reads next and where the file really stands. A seek
 * moves just the first; the file follows when bytes must come from it. begin or beginImage opens a
 * pass, reads are then served from the window, the image or the file, and end puts the file where
 * the walk stopped. A short count stands for the end of the data and for a failed read alike.
 */
#include "display_list/list_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file.h"

namespace lum::display_list {

void ListReader::begin(platform::File* file) {
    file_ = file;
    image_ = false;
    windowBytes_ = 0;
    position_ = file ? file->tell() : 0;
    filePosition_ = position_;
    // The buffer is kept for later passes. If it cannot be allocated, window_ stays null and reads
    // go straight to the file.
    if (!window_) window_.reset(new (std::nothrow) uint8_t[WINDOW_BYTES]);
    windowData_ = window_.get();
}

void ListReader::beginImage(std::span<const uint8_t> image, int64_t position) {
    file_ = nullptr;
    image_ = true;
    windowData_ = image.data();
    windowStart_ = 0;
    windowBytes_ = image.size();
    position_ = position;
}

void ListReader::end() {
    if (file_ && position_ != filePosition_) file_->seek(position_);
    file_ = nullptr;
    image_ = false;
    windowBytes_ = 0;
}

bool ListReader::seek(int64_t position) {
    if (!open() || position < 0) return false;
    position_ = position;
    return true;
}

bool ListReader::fileAt(int64_t position) {
    if (filePosition_ == position) return true;
    // Unknown until the seek succeeds, so after a failure the next call seeks again.
    filePosition_ = -1;
    if (!file_->seek(position)) return false;
    filePosition_ = position;
    return true;
}

size_t ListReader::readOutsideWindow(void* dst, size_t bytes) {
    auto* out = static_cast<uint8_t*>(dst);
    if (image_) {
        // Short at the end of the image, as a file read is at the end of the file.
        if (bytes == 0 || position_ >= int64_t(windowBytes_)) return 0;
        const size_t take = std::min<uint64_t>(bytes, windowBytes_ - uint64_t(position_));
        std::memcpy(out, windowData_ + position_, take);
        position_ += int64_t(take);
        return take;
    }
    if (!file_ || bytes == 0) return 0;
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
    // The window now starts at the read position, so the request begins at its first byte and is
    // short only when the file read was.
    const size_t take = bytes < got ? bytes : got;
    std::memcpy(out, windowData_, take);
    position_ += int64_t(take);
    return take;
}

}  // namespace lum::display_list
