// A viewer run object in a private program directory with the viewer's resource files, fed input
// one step at a time (a key, a motion, a change of the buttons) whenever it has taken the step
// before; drawings written by the DWG builder; the screen read back as pixels and text rows.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dwg_writer/dwg_builder.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "program_directory.h"
#include "shell/shell.h"
#include "ui/ui_rig.h"

namespace lum::shell::test {

namespace fs = std::filesystem;

inline constexpr uint16_t KEY_ESC = 0x011B;
inline constexpr uint16_t KEY_ENTER = 0x1C0D;
inline constexpr uint16_t KEY_A = 0x1E61;
inline constexpr uint16_t LEFT = platform::BUTTON_LEFT;
inline constexpr uint16_t RIGHT = platform::BUTTON_RIGHT;

class ShellRig : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = testDirectory(std::string("lum-rig-") + info->test_suite_name() + "-");
        makeProgramDirectory(dir);
        shell = std::make_unique<Shell>(machine);
        shell->programPath = (dir / "lum").string();
    }
    void TearDown() override {
        shell.reset();
        fs::remove_all(dir);
    }

    std::string writeDrawing(const std::string& name, dwg_writer::DwgBuilder& builder) {
        const std::vector<uint8_t> bytes = builder.finish();
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    // Start-up with the drawing as argument, its open pass and the redraw after it.
    void open(const std::string& drawing) {
        shell->start(&drawing);
        pass(CommandCode::OpenCommandLine);
        ASSERT_TRUE(shell->drawingLoaded()) << drawing;
        pass(CommandCode::Redraw);
    }
    // One pass with code; returns the code left for the next pass. quit tells whether the pass
    // waited for more input than the steps gave.
    CommandCode pass(CommandCode code) {
        shell->code = code;
        quit = false;
        try {
            shell->runPass();
        } catch (const platform::QuitRequest&) {
            quit = true;
        }
        return shell->code;
    }

    // Steps: the cursor moved to (x, y) (drawing-area pixels, from where the steps put it last),
    // a click, a key.
    void moveTo(int x, int y) {
        backend.move(int16_t(x - plannedX), int16_t(y - plannedY));
        plannedX = x;
        plannedY = y;
    }
    void click(uint16_t buttons) { backend.click(buttons); }
    void key(uint16_t word) { backend.key(word); }

    std::vector<uint8_t> frame() const {
        std::vector<uint8_t> f(640 * 480);
        for (uint32_t y = 0; y < 480; ++y)
            for (uint32_t x = 0; x < 640; ++x) f[y * 640 + x] = machine.vga.pixelIndex(x, y);
        return f;
    }
    std::string row(int r) const { return platform::decodeTextRow(frame(), backend.rasterFont(), r); }
    // Pixels of colour in the drawing-area rectangle x1 < x < x2, y1 < y < y2.
    int pixelsOf(uint8_t colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1 + 1; y < y2; ++y)
            for (int x = x1 + 1; x < x2; ++x)
                if (machine.vga.pixelIndex(uint32_t(x), uint32_t(y + 12)) == colour) ++n;
        return n;
    }
    DrawingView& view() { return shell->currentView; }

    fs::path dir;
    ui::test::StepBackend backend;
    platform::Machine machine{backend};
    std::unique_ptr<Shell> shell;
    bool quit = false;
    int plannedX = platform::INITIAL_CURSOR_X;
    int plannedY = platform::INITIAL_CURSOR_Y;
};

// Stands in for the list box: notes what it was asked to show and gives `answer`. The list box
// of the shell is a plain routine, so the spy is one per test program, reset by install.
struct ListBoxSpy {
    std::string rows;
    int count = 0, width = 0, col = 0, row = 0, visibleRows = 0, calls = 0;
    int answer = -1;

    static ListBoxSpy& install(Shell& shell) {
        static ListBoxSpy spy;
        spy = {};
        shell.listBox = [](ui::Ui&, std::string_view rows, int count, int col, int row, int width, int visible) {
            spy.rows = std::string(rows);
            spy.count = count;
            spy.width = width;
            spy.col = col;
            spy.row = row;
            spy.visibleRows = visible;
            ++spy.calls;
            return spy.answer;
        };
        return spy;
    }
};

// A drawing with one block per name, each a line from (0, 0) to (10, i + 1) and inserted once
// (the loader writes lists only for blocks something refers to).
inline dwg_writer::DwgBuilder blocksDrawing(const std::vector<std::string>& names) {
    dwg_writer::DwgBuilder b;
    for (size_t i = 0; i < names.size(); ++i) {
        b.beginBlock(names[i]);
        b.line({0, 0}, {10, double(i + 1)});
        b.endBlock();
    }
    for (size_t i = 0; i < names.size(); ++i) b.insert(names[i], {20.0 * double(i), 0});
    return b;
}

}  // namespace lum::shell::test
