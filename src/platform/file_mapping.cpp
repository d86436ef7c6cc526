#include "platform/file_mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace lum::platform {

void FileMapping::unmap() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

bool FileMapping::map(File& file) {
    struct stat info {};
    const int descriptor = file.descriptor();
    if (descriptor < 0 || !file.flush() || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size <= 0) {
        unmap();
        return false;
    }
    const size_t size = size_t(info.st_size);
    if (data_ && size == size_ && uint64_t(info.st_dev) == device_ && uint64_t(info.st_ino) == inode_) return true;
    unmap();
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED) return false;
    data_ = static_cast<const uint8_t*>(address);
    size_ = size;
    device_ = uint64_t(info.st_dev);
    inode_ = uint64_t(info.st_ino);
    return true;
}

}  // namespace lum::platform
