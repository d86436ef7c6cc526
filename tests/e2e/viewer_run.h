// Runs lum-script on a script in a private copy of the program directory and reads back what
// it printed, its exit status, the settings it wrote and the pictures it saved.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lum::e2e {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom

    bool empty() const { return rgb.empty(); }
    std::array<uint8_t, 3> at(int x, int y) const;
};

class ViewerRun {
public:
    // A fresh program directory with lum-script and its resource files (lum.dwg only when
    // withDemo is set) and the lum.ini of an earlier run: the default settings with the fonts
    // directory beside the program, as a first run stores it when the user accepts it.
    explicit ViewerRun(bool withDemo = false);
    ~ViewerRun();
    ViewerRun(const ViewerRun&) = delete;
    ViewerRun& operator=(const ViewerRun&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Removes lum.ini: the next run is a first run, which asks for the SHX font directory.
    void makeFirstRun() const;
    // Writes the lum.ini of an earlier run again (default settings, fonts beside the program).
    void writeEarlierSettings() const;
    // Puts the SHX fonts the build ships (fonts/txt.shx) beside the program.
    void shipFonts() const;
    // Options of lum-script itself (such as --no-mouse) for the following runs.
    std::vector<std::string> scriptOptions;
    // NAME=VALUE settings of the environment the viewer runs in.
    std::vector<std::string> environment;
    // The viewer's file-size limit in 512-byte blocks (0: none): past it its writes fail, as
    // on a full disk.
    int fileSizeLimitBlocks = 0;

    // Runs the script with the viewer arguments; stdout lines in rows(), status returned.
    int run(const std::string& script, const std::vector<std::string>& args = {});
    // As run, but once the folder ready holds a file (the viewer is then running) sends it
    // signal and waits for its end; -1 when it was ended by a signal rather than exiting.
    int runSignalled(const std::string& script, const std::vector<std::string>& args, int signal,
                     const std::filesystem::path& ready);
    const std::vector<std::string>& lines() const { return lines_; }
    // The i-th printed text row (80 characters), empty when there is none.
    std::string row(size_t i) const { return i < lines_.size() ? lines_[i] : std::string(); }

    Picture picture(const std::string& name) const;
    std::vector<char> file(const std::string& name) const;
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path dir_;
    std::string command(const std::string& script, const std::vector<std::string>& args) const;
    int collect(int status);
    std::vector<std::string> lines_;
};

// width columns of a printed text row from col on (empty past its end).
inline std::string field(const std::string& row, size_t col, size_t width) {
    return col < row.size() ? row.substr(col, width) : std::string();
}

}  // namespace lum::e2e
