// Bytes written to a new file under /tmp and opened for reading, for the tests that hand the
// list readers a real file; the file is removed again with the object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"

namespace lum::display_list::testing {

class TempListFile {
public:
    explicit TempListFile(const std::vector<uint8_t>& bytes, const char* prefix = "lum-list") {
        std::string name = std::string("/tmp/") + prefix + "-XXXXXX";
        const int fd = mkstemp(name.data());
        path_ = name;
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())) << path_;
        close(fd);
        file = platform::File(std::fopen(path_.c_str(), "rb"));
    }
    ~TempListFile() {
        file.close();
        std::filesystem::remove(path_);
    }
    TempListFile(const TempListFile&) = delete;
    TempListFile& operator=(const TempListFile&) = delete;

    // The file's bytes replaced; it is open again at its start.
    void replace(const std::vector<uint8_t>& bytes) {
        file.close();
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << path_;
        std::fclose(f);
        file = platform::File(std::fopen(path_.c_str(), "rb"));
    }
    const std::string& path() const { return path_; }

    platform::File file;

private:
    std::string path_;
};

}  // namespace lum::display_list::testing
