#include "e2e/viewer_run.h"

#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shell/settings.h"

namespace lum::e2e {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::atomic<int> runNumber{0};

}  // namespace

std::array<uint8_t, 3> Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0};
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

ViewerRun::ViewerRun(bool withDemo) {
    dir_ = fs::temp_directory_path() /
           ("lum-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(runNumber.fetch_add(1)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path bin = LUM_BIN_DIR;
    for (const char* name : {"lum-script", "lum.rf", "lum1.rf", "lum.vf", "lum.mnu", "lum.hlp"})
        if (fs::exists(bin / name)) fs::copy_file(bin / name, dir_ / name);
    if (withDemo) fs::copy_file(bin / "lum.dwg", dir_ / "lum.dwg");
    writeEarlierSettings();
}

void ViewerRun::writeEarlierSettings() const {
    shell::SettingsBlock earlier;
    earlier.setFontDirectory((dir_ / "fonts/").string());
    const auto image = shell::encodeSettings(earlier);
    writeFile("lum.ini", {image.begin(), image.end()});
}

void ViewerRun::makeFirstRun() const { fs::remove(dir_ / "lum.ini"); }

void ViewerRun::shipFonts() const {
    fs::create_directories(dir_ / "fonts");
    fs::copy_file(fs::path(LUM_BIN_DIR) / "fonts" / "txt.shx", dir_ / "fonts" / "txt.shx");
}

ViewerRun::~ViewerRun() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::string ViewerRun::command(const std::string& script, const std::vector<std::string>& args) const {
    { std::ofstream(dir_ / "script.txt") << script; }
    std::string command = "cd " + quoted(dir_.string());
    if (fileSizeLimitBlocks > 0) command += " && ulimit -f " + std::to_string(fileSizeLimitBlocks);
    command += " && exec env";
    for (const std::string& e : environment) command.append(" ").append(quoted(e));
    command += " ./lum-script --watchdog 20 --time-limit 120";
    for (const std::string& o : scriptOptions) command.append(" ").append(quoted(o));
    command += " script.txt";
    for (const std::string& a : args) command.append(" ").append(quoted(a));
    return command + " > out.txt 2> err.txt";
}

int ViewerRun::collect(int status) {
    lines_.clear();
    std::ifstream out(dir_ / "out.txt");
    for (std::string line; std::getline(out, line);) lines_.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ViewerRun::run(const std::string& script, const std::vector<std::string>& args) {
    return collect(std::system(command(script, args).c_str()));
}

int ViewerRun::runSignalled(const std::string& script, const std::vector<std::string>& args, int signal,
                            const fs::path& ready) {
    const std::string shell = command(script, args);
    const char* argv[] = {"/bin/sh", "-c", shell.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -2;
    // The shell becomes lum-script (exec): the signal reaches the viewer itself.
    int status = 0;
    auto holdsAFile = [&] {
        std::error_code ec;
        return !fs::is_empty(ready, ec) && !ec;
    };
    for (int i = 0; i < 2000 && !holdsAFile(); ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return collect(status);  // ended before it was ready
        ::usleep(10'000);
    }
    ::kill(pid, signal);
    waitpid(pid, &status, 0);
    return collect(status);
}

Picture ViewerRun::picture(const std::string& name) const {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (dir_ / name).string();
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

std::vector<char> ViewerRun::file(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ViewerRun::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace lum::e2e
