// A file opened through the DOS services: binary or text mode, owned (closed on destruction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace lum::platform {

class File {
public:
    enum class Origin { Begin, Current, End };

    File() = default;
    explicit File(std::FILE* handle) : handle_(handle) {}
    File(File&& other) noexcept : handle_(other.handle_), buffer_(std::move(other.buffer_)) { other.handle_ = nullptr; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    bool isOpen() const { return handle_ != nullptr; }
    // The system's descriptor of the open file (for a mapping of it); -1 when closed.
    int descriptor() const;
    explicit operator bool() const { return isOpen(); }

    // Bytes actually transferred (short at the end of the file or on error).
    size_t read(void* buffer, size_t bytes);
    size_t write(const void* buffer, size_t bytes);
    bool seek(int64_t offset, Origin origin = Origin::Begin);
    int64_t tell() const;
    int64_t size() const;  // -1 unless the file is a regular one
    // One line without its line end ("\n" or "\r\n"); false at the end of the file.
    bool readLine(std::string& line);
    bool failed() const;  // a read or write went wrong (not only the end of the file)
    bool flush();
    bool sync();  // flush, then onto the disk itself
    void close();
    // Reads and writes go through a buffer of `bytes` (the file owns it) instead of the default
    // one: fewer, larger system calls. Only before the first read or write.
    bool setBuffer(size_t bytes);

private:
    std::FILE* handle_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // setBuffer's, released after the close
};

}  // namespace lum::platform
