// What the export tests share: a scratch directory, a program run with its output and status,
// and PNG pictures read back through cairo with the box of their ink.
#pragma once

#include <cairo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace lum::exporting::testing {

namespace fs = std::filesystem;

inline const fs::path SHARED_DWG = fs::path(LUM_SHARED_DIR) / "dwg";
inline const fs::path BIG_DRAWING = fs::path(LUM_SHARED_DIR) / "dwg-big" / "big30k.dwg";
inline const std::string LUM_EXPORT = (fs::path(LUM_BIN_DIR) / "lum-export").string();

// A fresh directory, removed with what it holds.
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "lum-export-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code error;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ProgramRun {
    int status = -1;     // exit status, or 128 + the signal that ended it
    std::string output;  // stdout and stderr together
};

// Starts the program with its output going to outputPath; returns its pid.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& outputPath) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

inline int waitProgram(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline ProgramRun runProgram(const std::vector<std::string>& args) {
    char name[] = "/tmp/lum-export-run-XXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    ProgramRun run;
    run.status = waitProgram(startProgram(args, name));
    run.output = readFile(name);
    ::unlink(name);
    return run;
}

inline ProgramRun runExport(std::vector<std::string> args) {
    args.insert(args.begin(), LUM_EXPORT);
    return runProgram(args);
}

// An ARGB picture read back from a PNG.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline std::optional<Picture> readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    Picture p;
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto* data = cairo_image_surface_get_data(s);
    const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
            if (!alpha) v |= 0xFF000000u;
            p.pixels.push_back(v);
        }
    cairo_surface_destroy(s);
    return p;
}

// The box (x0, y0, x1, y1 inclusive) of the pixels that differ from `background`; nothing
// when every pixel is background.
struct InkBox {
    int x0, y0, x1, y1;
};
inline std::optional<InkBox> inkBox(const Picture& p, uint32_t background) {
    std::optional<InkBox> box;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == background) continue;
            if (!box) box = InkBox{x, y, x, y};
            box->x0 = std::min(box->x0, x), box->x1 = std::max(box->x1, x);
            box->y0 = std::min(box->y0, y), box->y1 = std::max(box->y1, y);
        }
    return box;
}

inline size_t inkedPixels(const Picture& p, uint32_t background) {
    size_t n = 0;
    for (uint32_t v : p.pixels) n += v != background;
    return n;
}

// Whether the file begins as its format does: PNG signature, "%PDF-", an SVG document.
inline bool looksLike(const std::string& path, const std::string& format) {
    const std::string bytes = readFile(path);
    if (format == "png") return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0 && bytes.find("IEND") != std::string::npos;
    if (format == "pdf") return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF") != std::string::npos;
    return bytes.rfind("<?xml", 0) == 0 && bytes.find("</svg>") != std::string::npos;
}

}  // namespace lum::exporting::testing
