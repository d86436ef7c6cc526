// A file's bytes mapped read-only: what reads of the whole file give, without copying them,
// and kept from one use to the next while the file stays the same one of the same size (the
// map shows every write the file has flushed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file.h"

namespace lum::platform {

class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping() { unmap(); }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Flushes the file's pending writes and maps it whole (the map it holds when that is of
    // this file at this size); false when it cannot be mapped (nothing held then).
    bool map(File& file);
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    void unmap();

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    uint64_t device_ = 0, inode_ = 0;
};

}  // namespace lum::platform
