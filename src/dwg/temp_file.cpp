#include "dwg/temp_file.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

#include <cstdio>
#include <filesystem>

#include "platform/dos.h"

namespace lum::dwg {

namespace {

constexpr int TRIES_PER_DIRECTORY = 8;  // names already taken (an earlier run's leftovers) are passed over

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The pid in a name made by tempFileName, or 0 for any other name.
pid_t pidOfTempFileName(std::string_view name) {
    constexpr std::string_view PREFIX = "v-", SUFFIX = ".hoo";
    if (!name.starts_with(PREFIX) || !name.ends_with(SUFFIX)) return 0;
    name = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || !allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1)))
        return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    return error == std::errc() && end == name.data() + dash ? pid : 0;
}

bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void removeStaleTempFiles(const std::vector<std::string>& directories) {
    for (const std::string& dir : directories) {
        std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
        if (!listing) continue;
        while (const dirent* item = readdir(listing.get())) {
            const pid_t pid = pidOfTempFileName(item->d_name);
            if (pid <= 0 || pid == ::getpid() || !processIsGone(pid)) continue;
            const std::string path = dir + item->d_name;
            struct stat info {};
            if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
            ::unlink(path.c_str());
        }
    }
}

std::vector<std::string> tempDirectories(const platform::Dos& dos) {
    std::vector<std::string> dirs;
    auto addAbsolute = [&](const std::string& dir) {
        if (dir.front() == '/') dirs.push_back(withSeparator(dir));
        else if (const auto& start = dos.startDirectory())
            dirs.push_back(withSeparator(withSeparator(*start) + dir));
    };
    for (const char* name : {"TMP", "TEMP"}) {
        const auto value = dos.environment(name);
        if (value && !value->empty()) {
            addAbsolute(*value);
            break;  // TMP, else TEMP
        }
    }
    // The system's own, whatever TMP and TEMP say.
    const auto system = dos.environment("TMPDIR");
    addAbsolute(system && !system->empty() ? *system : std::string(P_tmpdir));
    return dirs;
}

std::string tempFileName(uint32_t number) {
    return "v-" + std::to_string(::getpid()) + "-" + std::to_string(number) + ".hoo";
}

TempFile createTempFile(platform::Dos& dos, const std::vector<std::string>& directories, uint32_t& nextNumber) {
    TempFile t;
    for (const std::string& dir : directories) {
        int refusal = 0;  // what made this directory pass to the next
        for (int attempt = 0; attempt < TRIES_PER_DIRECTORY; ++attempt) {
            const std::string path = dir + tempFileName(nextNumber++);
            t.file = dos.createNew(path);
            if (t.file) {
                t.path = path;
                return t;
            }
            refusal = errno;
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) break;  // the directory refuses: try the next
        }
        if (t.failure.directory.empty()) t.failure = {dir, refusal};
    }
    errno = 0;
    t.file = platform::File(std::tmpfile());
    if (t.file) t.failure = {};
    else if (t.failure.directory.empty())
        t.failure = {std::string(P_tmpdir) + "/", errno};
    return t;
}

}  // namespace lum::dwg
