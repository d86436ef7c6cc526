#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "platform/backend.h"

namespace lum::platform {

namespace {

// The free-memory answer stays within what a viewer of this kind may sensibly claim, and has a
// floor for hosts without /proc.
constexpr uint64_t FREE_MEMORY_CAP_BYTES = uint64_t(256) << 20;
constexpr uint64_t FREE_MEMORY_FALLBACK_BYTES = uint64_t(64) << 20;

char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// DOS-style wildcard match, case-insensitive: * any run, ? any one character.
bool wildcardMatch(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || lower(*pattern) == lower(*name)) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool nameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") return true;  // DOS: every name, with or without an extension
    return wildcardMatch(pattern.c_str(), name.c_str());
}

void dosStamp(time_t when, uint16_t& date, uint16_t& time) {
    std::tm local{};
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        date = (1 << 5) | 1;  // 1980-01-01, the earliest DOS date
        time = 0;
        return;
    }
    const int year = std::min(local.tm_year - 80, 127);
    date = uint16_t((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// open(2) flags for an fopen mode ("r", "r+", "w", "w+", "a", "a+"; 'b' ignored).
int openFlags(const std::string& mode) {
    const bool update = mode.find('+') != std::string::npos;
    switch (mode.empty() ? 'r' : mode[0]) {
        case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default: return update ? O_RDWR : O_RDONLY;
    }
}

}  // namespace

Dos::Dos(Backend& backend) : backend_(backend) {
    std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
    if (path) startDirectory_ = std::string(path.get());
}

File Dos::open(const std::string& path, const char* mode) {
    std::string hostMode = mode ? mode : "rb";
    // The host has no text translation; reads of lines accept both line ends.
    std::erase(hostMode, 't');
    if (hostMode.find('b') == std::string::npos) hostMode += 'b';
    // Opened without blocking (a FIFO with no writer would hold the open for good) and kept only
    // when it is a regular file: pipes, devices and directories are no files to the viewer.
    const int fd = ::open(path.c_str(), openFlags(hostMode) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return File();
    struct stat info {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return File();
    }
    std::FILE* handle = fdopen(fd, hostMode.c_str());
    if (!handle) {
        ::close(fd);
        return File();
    }
    return File(handle);
}

File Dos::createNew(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return File();
    std::FILE* handle = fdopen(fd, "w+b");
    if (!handle) {
        ::close(fd);
        ::unlink(path.c_str());
        return File();
    }
    return File(handle);
}

std::string Dos::linkTarget(const std::string& path) const {
    constexpr int MAX_LINKS = 40;  // as the host gives up on a loop
    std::string at = path;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::string target(size_t(PATH_MAX), '\0');
        const ssize_t length = readlink(at.c_str(), target.data(), target.size());
        if (length <= 0 || size_t(length) >= target.size()) return at;
        target.resize(size_t(length));
        if (target.front() != '/') {
            const size_t slash = at.rfind('/');
            target = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + target;
        }
        at = std::move(target);
    }
    return at;
}

FileKind Dos::kindOf(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreachable;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Special;
}

bool Dos::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool Dos::rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::vector<DirEntry> Dos::findFiles(const std::string& pattern, uint8_t attributes) {
    std::vector<DirEntry> found;
    const size_t slash = pattern.rfind('/');
    const std::string directory = slash == std::string::npos ? "./" : pattern.substr(0, slash + 1);
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const bool wantDirectories = attributes & ATTR_DIRECTORY;
    const bool wantHidden = attributes & ATTR_HIDDEN;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir) return found;
    std::string root;
    {
        char* real = realpath(directory.c_str(), nullptr);
        if (real) root = real;
        std::free(real);
    }
    while (const dirent* item = readdir(dir.get())) {
        const std::string name = item->d_name;
        const bool dotEntry = name == "." || name == "..";
        if (dotEntry && (!wantDirectories || root == "/")) continue;
        if (!nameMatches(wildcard, name)) continue;
        struct stat info {};
        if (stat((directory + name).c_str(), &info) != 0) continue;  // a dangling link
        DirEntry entry;
        entry.name = name;
        if (S_ISDIR(info.st_mode)) {
            if (!wantDirectories) continue;
            entry.attributes |= ATTR_DIRECTORY;
        } else if (S_ISREG(info.st_mode)) {
            entry.attributes |= ATTR_ARCHIVE;
            entry.size_bytes = uint64_t(info.st_size);
        } else {
            continue;  // devices, pipes and sockets are not files to the viewer
        }
        if (!dotEntry && name[0] == '.') {
            if (!wantHidden) continue;
            entry.attributes |= ATTR_HIDDEN;
        }
        // An entry the viewer could not open (a file it may not read, a directory it may not
        // list or enter) is not listed: choosing it could only fail.
        const int access_mode = S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK;
        if (::access((directory + name).c_str(), access_mode) != 0) continue;
        if (!(info.st_mode & S_IWUSR)) entry.attributes |= ATTR_READ_ONLY;
        dosStamp(info.st_mtime, entry.dosDate, entry.dosTime);
        found.push_back(std::move(entry));
    }
    // Directory order on the host is arbitrary: keep runs repeatable.
    std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return found;
}

bool Dos::directoryWritable(const std::string& path) const {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool Dos::makeDirectories(const std::string& path) {
    struct stat info {};
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Dos::currentDirectory() {
    std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
    if (path && path.get()[0] == '/') knownDirectory_ = path.get();
    if (!knownDirectory_.empty()) return knownDirectory_;
    const std::optional<std::string> pwd = environment("PWD");
    return pwd && !pwd->empty() && pwd->front() == '/' ? *pwd : std::string("/");
}

bool Dos::changeDirectory(const std::string& path) {
    if (path.empty() || chdir(path.c_str()) != 0) return false;
    currentDirectory();
    return true;
}

std::optional<std::string> Dos::leaveRemovedDirectory() {
    {
        std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
        if (path || errno != ENOENT) return std::nullopt;
    }
    // The host no longer knows the current directory's path (it was removed or one above it
    // was): climb from the last path it told until a directory can be entered.
    const std::string removed = currentDirectory();
    std::string above = removed;
    while (above.size() > 1) {
        const size_t slash = above.rfind('/');
        above.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
        if (chdir(above.c_str()) == 0) break;
    }
    if (above.size() <= 1 && chdir("/") != 0) return std::nullopt;
    currentDirectory();
    return removed;
}

std::optional<std::string> Dos::environment(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

uint32_t Dos::clockMs() { return backend_.clockMs(); }

uint64_t Dos::largestFreeBlock_bytes() const {
    if (freeMemoryOverride_) return *freeMemoryOverride_;
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(meminfo, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const uint64_t kib = std::strtoull(line.c_str() + key.size(), nullptr, 10);
        return std::min(kib * 1024, FREE_MEMORY_CAP_BYTES);
    }
    return FREE_MEMORY_FALLBACK_BYTES;
}

std::string Dos::programPath() const {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return std::string();
    path.resize(size_t(length));
    return path;
}

}  // namespace lum::platform
