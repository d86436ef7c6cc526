#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace lum::platform {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

size_t File::read(void* buffer, size_t bytes) {
    if (!handle_ || bytes == 0) return 0;
    return std::fread(buffer, 1, bytes, handle_);
}

size_t File::write(const void* buffer, size_t bytes) {
    if (!handle_ || bytes == 0) return 0;
    return std::fwrite(buffer, 1, bytes, handle_);
}

bool File::seek(int64_t offset, Origin origin) {
    if (!handle_) return false;
    const int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    return fseeko(handle_, off_t(offset), whence) == 0;
}

int File::descriptor() const { return handle_ ? fileno(handle_) : -1; }

int64_t File::tell() const {
    if (!handle_) return -1;
    return int64_t(ftello(handle_));
}

int64_t File::size() const {
    if (!handle_) return -1;
    // Only a regular file has a length; seeking to the end of a directory or a device gives none.
    struct stat info {};
    if (fstat(fileno(handle_), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const off_t here = ftello(handle_);
    if (here < 0 || fseeko(handle_, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(handle_);
    fseeko(handle_, here, SEEK_SET);
    return int64_t(end);
}

bool File::readLine(std::string& line) {
    line.clear();
    if (!handle_) return false;
    int c = std::fgetc(handle_);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        line.push_back(char(c));
        c = std::fgetc(handle_);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool File::failed() const { return handle_ && std::ferror(handle_) != 0; }

bool File::flush() { return handle_ && std::fflush(handle_) == 0; }

bool File::sync() { return flush() && fsync(fileno(handle_)) == 0; }

void File::close() {
    if (handle_) std::fclose(std::exchange(handle_, nullptr));
    buffer_.reset();
}

bool File::setBuffer(size_t bytes) {
    if (!handle_ || bytes == 0) return false;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[bytes]);
    if (!buffer || std::setvbuf(handle_, buffer.get(), _IOFBF, bytes) != 0) return false;
    buffer_ = std::move(buffer);
    return true;
}

}  // namespace lum::platform
