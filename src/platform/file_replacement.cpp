// Dos::replaceFile and the removal of what a killed replacement leaves behind.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>

#include "platform/dos.h"

namespace lum::platform {

namespace {

constexpr int CREATE_TRIES = 64;
constexpr size_t RANDOM_PART_LENGTH = 8;
constexpr std::string_view RANDOM_PART_DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr mode_t NEW_FILE_MODE = 0666;      // less the umask, as any program's new file
constexpr mode_t PRIVATE_FILE_MODE = 0600;  // until the old file's mode is given to it
constexpr mode_t PERMISSION_BITS = 07777;

// "TARGET.PID-XXXXXXXX": the pid lets a later run tell whether the writer has ended, the random
// part keeps writers of one process (threads) apart.
std::string replacementName(const std::string& target, std::random_device& random) {
    std::string name = target + "." + std::to_string(::getpid()) + "-";
    for (size_t i = 0; i < RANDOM_PART_LENGTH; ++i) name += RANDOM_PART_DIGITS[random() % RANDOM_PART_DIGITS.size()];
    return name;
}

// The pid in a replacement name of the file called base, or 0 for any other name.
pid_t pidOfReplacementName(std::string_view name, std::string_view base) {
    if (!name.starts_with(base) || name.size() <= base.size() || name[base.size()] != '.') return 0;
    name.remove_prefix(base.size() + 1);
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || name.size() - dash - 1 != RANDOM_PART_LENGTH) return 0;
    if (name.substr(dash + 1).find_first_not_of(RANDOM_PART_DIGITS) != std::string_view::npos) return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    return error == std::errc() && end == name.data() + dash ? pid : 0;
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Why target may not be replaced, or nothing: it is a regular file (exists set) or nothing at all.
std::optional<std::string> refusalToReplace(const std::string& target, struct stat& info, bool& exists) {
    exists = false;
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::strerror(errno);
    }
    exists = true;
    if (S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (S_ISLNK(info.st_mode)) return std::strerror(ELOOP);  // more links than linkTarget follows
    return std::string(NOT_A_REGULAR_FILE);
}

// The new file takes the old one's owner and group where the process may give them (a file of
// another owner keeps at least its group when the process is in it), then its permission bits.
void takeOwnerAndMode(int fd, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Neither may be given: the file stays the process's own.
        }
    }
    if (::fchmod(fd, old.st_mode & PERMISSION_BITS) != 0) {
        // Only the file's owner may fail here, and the process owns it: nothing to do.
    }
}

// 0 when every byte was written and synced, else the reason.
int writeAllAndSync(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return wrote < 0 ? errno : EIO;
        bytes = bytes.subspan(size_t(wrote));
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> Dos::replaceFile(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string target = linkTarget(path);
    struct stat old {};
    bool exists = false;
    if (auto refused = refusalToReplace(target, old, exists)) return refused;

    std::random_device random;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < CREATE_TRIES && fd < 0; ++attempt) {
        temporary = replacementName(target, random);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists ? PRIVATE_FILE_MODE : NEW_FILE_MODE);
        if (fd < 0 && errno != EEXIST) return std::strerror(errno);
    }
    if (fd < 0) return std::strerror(EEXIST);
    if (exists) takeOwnerAndMode(fd, old);
    int failure = writeAllAndSync(fd, bytes);
    if (::close(fd) != 0 && failure == 0) failure = errno;

    // Looked at again just before the rename: what took the target's place meanwhile is kept too.
    std::optional<std::string> refused;
    if (failure == 0) refused = refusalToReplace(target, old, exists);
    if (failure == 0 && !refused && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0 || refused) {
        ::unlink(temporary.c_str());
        return refused ? *refused : std::string(std::strerror(failure));
    }
    return std::nullopt;
}

void Dos::removeStaleReplacements(const std::string& path) const {
    const std::string target = linkTarget(path);
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
    if (!listing) return;
    while (const dirent* item = readdir(listing.get())) {
        const pid_t pid = pidOfReplacementName(item->d_name, base);
        if (pid <= 0 || pid == ::getpid() || !processIsGone(pid)) continue;
        const std::string leftover = directory + item->d_name;
        struct stat info {};
        if (::lstat(leftover.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        ::unlink(leftover.c_str());
    }
}

}  // namespace lum::platform
