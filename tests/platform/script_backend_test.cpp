#include "platform/script/script_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/key_words.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "platform/vga_registers.h"

namespace lum::platform {
namespace {

using namespace vga;

// What one wait of the viewer's input loop returns: a key (with the shift byte read before it)
// or a mouse event (new press or motion), polled in the order the screen driver polls.
struct InputEvent {
    uint16_t key = 0;
    uint8_t shift = 0;
    uint16_t buttons = 0;
    int16_t dx = 0, dy = 0;
};

class ScriptRun {
public:
    explicit ScriptRun(std::string_view script, ScriptOptions options = quietOptions())
        : backend_(events(script), std::move(options), out, err), machine(backend_) {
        backend_.attach(machine.vga);
        uint16_t buttons = 0;
        machine.mouse.reset(buttons);
    }
    static ScriptOptions quietOptions() {
        ScriptOptions options;
        options.watchdogSilence_ms = 0;
        options.watchdogTotal_ms = 0;
        return options;
    }
    InputEvent waitEvent() {
        for (;;) {
            InputEvent e;
            e.shift = machine.keyboard.shiftFlags();
            if (const uint16_t key = machine.keyboard.peekKey()) {
                e.key = machine.keyboard.readKey();
                EXPECT_EQ(e.key, key);
                return e;
            }
            const uint16_t buttons = machine.mouse.buttons();
            machine.mouse.readMotion(e.dx, e.dy);
            const uint16_t pressed = buttons == lastButtons_ ? 0 : buttons;
            lastButtons_ = buttons;
            e.buttons = buttons;
            if (pressed || e.dx || e.dy) return e;
        }
    }
    ScriptBackend& backend() { return backend_; }

    std::ostringstream out, err;

private:
    static std::vector<ScriptEvent> events(std::string_view script) {
        auto parsed = parseScript(script);
        EXPECT_TRUE(std::holds_alternative<std::vector<ScriptEvent>>(parsed));
        if (auto* list = std::get_if<std::vector<ScriptEvent>>(&parsed)) return std::move(*list);
        return {};
    }
    ScriptBackend backend_;
    uint16_t lastButtons_ = 0;

public:
    Machine machine;
};

TEST(ScriptBackend, KeysArriveInOrderWithTheirShiftStateAndTheRunEndsWhenTheScriptDoes) {
    ScriptRun run("key Ctrl+r\nkey Esc\nkey Alt+t\ntype Ab\n");
    const std::pair<uint16_t, uint8_t> expected[] = {
        {0x1312, SHIFT_CTRL}, {0x011B, 0}, {0x1400, SHIFT_ALT}, {0x1E41, SHIFT_LEFT}, {0x3062, 0}};
    for (const auto& [word, shift] : expected) {
        const InputEvent e = run.waitEvent();
        EXPECT_EQ(e.key, word);
        EXPECT_EQ(e.shift, shift) << std::hex << word;
    }
    EXPECT_THROW(run.waitEvent(), QuitRequest);
}

TEST(ScriptBackend, MoveDeliversTheMotionToTheTrackedCursorPosition) {
    ScriptRun run("move 100 60\nmove 0 0\nmotion -3 -3\npress left\nmotion 5 5\nrelease\nmove 10 12\nclick right\n");
    auto expectMotion = [&](int dx, int dy) {
        const InputEvent e = run.waitEvent();
        EXPECT_EQ(e.dx, dx);
        EXPECT_EQ(e.dy, dy);
    };
    expectMotion(50, 10);
    expectMotion(-100, -60);
    expectMotion(-3, -3);  // clamped at the corner: the cursor stays at (0, 0)
    EXPECT_EQ(run.backend().cursorX(), 0);
    EXPECT_EQ(run.waitEvent().buttons, BUTTON_LEFT);
    expectMotion(5, 5);  // dragging: the cursor does not move
    EXPECT_EQ(run.backend().cursorX(), 0);
    expectMotion(10, 12);  // the release alone was no event
    EXPECT_EQ(run.backend().cursorY(), 12);
    EXPECT_EQ(run.waitEvent().buttons, BUTTON_RIGHT);
    EXPECT_THROW(run.waitEvent(), QuitRequest);  // the release is seen, then the script is out
}

TEST(ScriptBackend, CursorTrackingFollowsTheViewersSixteenBitClamps) {
    // From (0, 0): -20000 wraps to 0xB1E0, below 0xC000, which the viewer takes for an overflow
    // to the right; +32767 in y wraps negative and clamps to 0.
    ScriptRun run("motion -50 0\nmotion -20000 32767\nmotion 0 500\n");
    run.waitEvent();
    EXPECT_EQ(run.backend().cursorX(), 0);
    run.waitEvent();
    EXPECT_EQ(run.backend().cursorX(), 638);
    EXPECT_EQ(run.backend().cursorY(), 0);
    run.waitEvent();
    EXPECT_EQ(run.backend().cursorY(), 467);
}

TEST(ScriptBackend, WaitPassesVirtualTimeAtOnceAndRetracesAdvanceTheClock) {
    ScriptRun run("wait 1000\nkey Esc\n");
    const uint32_t before = run.machine.dos.clockMs();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run.waitEvent().key, 0x011B);
    const uint32_t after = run.machine.dos.clockMs();
    EXPECT_GE(after - before, 1000u);
    EXPECT_LT(after - before, 1100u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    const uint32_t t0 = run.machine.dos.clockMs();
    (void)run.machine.vga.inByte(STATUS1_PORT);  // retrace begins
    (void)run.machine.vga.inByte(STATUS1_PORT);
    EXPECT_GE(run.machine.dos.clockMs() - t0, 16u);
}

std::vector<uint8_t> blockFont() {
    // Glyph of code 'X' (56): a bar in its top row; everything else blank.
    std::vector<uint8_t> font(RASTER_GLYPHS * RASTER_GLYPH_BYTES, 0);
    font[('X' - 32) * 12] = 0xFF;
    return font;
}

void drawBar(Vga& vga, int column, int row, uint8_t colour) {
    vga.outWord(GRAPHICS_PORT, uint16_t(GC_ENABLE_SET_RESET | (uint8_t(~colour & 0x0F) << 8)));
    vga.outWord(GRAPHICS_PORT, 0xFF00 | GC_BIT_MASK);
    const uint16_t offset = uint16_t(textRowTop_px(row) * 80 + column);
    (void)vga.readMemory(offset);
    vga.writeMemory(offset, 0xFF);
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ScriptBackend, RowAndSnapHappenWhenTheProgramNextWaitsAndHoldTheEventsBehindThem) {
    const auto dir = std::filesystem::temp_directory_path() / ("lum-script-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto picture = dir / "shot.png";
    ScriptRun run("row 2\nsnap " + picture.string() + "\nkey Esc\nrow 2\n");
    run.machine.vga.biosSetMode(0x12);
    const auto font = blockFont();
    run.backend().rasterFontLoaded(font);
    drawBar(run.machine.vga, 4, 2, 7);
    EXPECT_EQ(run.waitEvent().key, 0x011B);
    EXPECT_EQ(run.out.str(), "    X" + std::string(75, ' ') + "\n");
    drawBar(run.machine.vga, 5, 2, 7);
    EXPECT_THROW(run.waitEvent(), QuitRequest);
    EXPECT_EQ(run.out.str().substr(81), "    XX" + std::string(74, ' ') + "\n");

    const std::string png = readAll(picture);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));  // 640 x 480
    std::filesystem::remove_all(dir);
}

TEST(ScriptBackend, SnapOnExitAndPicturesThatCannotBeWritten) {
    const auto dir = std::filesystem::temp_directory_path() / ("lum-script-exit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ScriptOptions options = ScriptRun::quietOptions();
    options.snapOnExit = (dir / "exit.png").string();
    ScriptRun run("snap " + (dir / "missing" / "x.png").string() + "\n", options);
    EXPECT_THROW(run.waitEvent(), QuitRequest);
    run.backend().finish();
    EXPECT_TRUE(run.backend().failed());
    EXPECT_NE(run.err.str().find("script line 1"), std::string::npos) << run.err.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "exit.png"));
    std::filesystem::remove_all(dir);
}

TEST(ScriptBackend, SnapOnExitOfAProgramThatEndsFirstShowsItsLastWait) {
    const auto dir = std::filesystem::temp_directory_path() / ("lum-script-last-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ScriptOptions options = ScriptRun::quietOptions();
    options.snapOnExit = (dir / "exit.png").string();
    ScriptRun run("key Esc\nkey Esc\n", options);
    run.machine.vga.biosSetMode(0x12);
    const std::string black = [&] {
        run.backend().finish();  // nothing waited for yet: the screen as it is
        return readAll(dir / "exit.png");
    }();
    ScriptRun second("key Esc\nkey Esc\n", options);
    second.machine.vga.biosSetMode(0x12);
    drawBar(second.machine.vga, 0, 1, 7);
    EXPECT_EQ(second.waitEvent().key, 0x011B);  // the program waited with the bar on screen
    second.machine.vga.biosSetMode(0x03);       // ... and ends
    second.backend().finish();
    EXPECT_NE(readAll(dir / "exit.png"), black);  // the bar, not the black text screen
    EXPECT_NE(second.err.str().find("script line 2"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ScriptBackend, WithoutAMouseTheDriverReportsNoneAndMouseEventsAreDropped) {
    ScriptOptions options = ScriptRun::quietOptions();
    options.mousePresent = false;
    ScriptRun run("move 1 1\nclick left\nkey Enter\n", options);
    uint16_t buttons = 9;
    EXPECT_FALSE(run.machine.mouse.reset(buttons));
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(run.waitEvent().key, 0x1C0D);
}

// A viewer that reads only keys never takes a motion or a button change: without --drop-after
// the key behind them never comes; with it they are dropped after that many waits and the key
// arrives. A viewer that takes everything loses nothing even at the smallest useful count.
TEST(ScriptBackend, DropAfterForgetsWhatTheViewerDoesNotTakeAndNothingElse) {
    const std::string_view script = "move 100 60\npress left\nkey a\nmotion 5 5\nkey Shift+b\n";
    {
        ScriptRun run(script);
        for (int i = 0; i < 1000; ++i) run.backend().pollInput(true);
        EXPECT_FALSE(run.backend().peekKey());
        EXPECT_EQ(run.backend().droppedEvents(), 0u);
    }
    ScriptOptions options = ScriptRun::quietOptions();
    options.dropAfterPolls = 3;
    ScriptRun keysOnly(script, options);
    // A keyboard-only wait loop with an end, so that a back end that never drops fails here.
    auto keyWithin = [&](int waits) -> uint16_t {
        for (int i = 0; i < waits; ++i) {
            keysOnly.backend().pollInput(true);
            if (const auto key = keysOnly.backend().takeKey()) return key->keyWord;
        }
        return 0;
    };
    EXPECT_EQ(keyWithin(20), 0x1E61);
    EXPECT_EQ(keyWithin(20), 0x3042);
    EXPECT_EQ(keysOnly.backend().droppedEvents(), 3u);
    EXPECT_EQ(keysOnly.backend().cursorX(), INITIAL_CURSOR_X);  // the dropped motions moved nothing
    EXPECT_EQ(keysOnly.machine.mouse.buttons(), BUTTON_LEFT);   // a dropped press stays the state
    EXPECT_THROW(keysOnly.machine.keyboard.readKey(), QuitRequest);

    options.dropAfterPolls = 2;
    ScriptRun everything("key a\nmove 100 60\nclick right\nmotion -5 0\nkey Esc\n", options);
    EXPECT_EQ(everything.waitEvent().key, 0x1E61);
    EXPECT_EQ(everything.waitEvent().dx, 50);
    EXPECT_EQ(everything.waitEvent().buttons, BUTTON_RIGHT);
    EXPECT_EQ(everything.waitEvent().dx, -5);
    EXPECT_EQ(everything.waitEvent().key, 0x011B);
    EXPECT_EQ(everything.backend().droppedEvents(), 0u);
    EXPECT_EQ(everything.backend().cursorX(), 95);
}

TEST(ScriptBackend, RowWithoutRasterFontPrintsQuestionMarks) {
    ScriptRun run("row 0\n");
    EXPECT_THROW(run.waitEvent(), QuitRequest);
    EXPECT_EQ(run.out.str(), std::string(80, '?') + "\n");
}

// A reader that went away (the pipe's far end closed, SIGPIPE ignored) fails every write as
// EPIPE does. The run then ends as on a closed window, the events after the row undelivered,
// and nothing is said about the lines it did not reach.
class ClosedPipe final : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(ScriptBackend, RowThatCannotBeWrittenEndsTheRunAsAClosedWindow) {
    ClosedPipe closed;
    ScriptRun run("key Space\nrow 0\nkey Enter\nkey Esc\n");
    static_cast<std::ios&>(run.out).rdbuf(&closed);
    EXPECT_EQ(run.waitEvent().key, 0x3920);
    EXPECT_FALSE(run.backend().quitRequested());
    EXPECT_THROW(run.waitEvent(), QuitRequest);
    run.backend().finish();
    EXPECT_EQ(run.err.str(), "");
}

TEST(Watchdog, FiresWhenThePollsStopAndNotWhileTheyGoOn) {
    std::atomic<int> fired{0};
    std::string reason;
    {
        Watchdog dog(60, 0, [&](const std::string& why) {
            reason = why;
            fired = 1;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            dog.alive();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(fired.load(), 0);
        for (int i = 0; i < 200 && !fired; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(fired.load(), 1);
    }
    EXPECT_NE(reason.find("did not poll"), std::string::npos);
    std::atomic<int> total{0};
    {
        Watchdog dog(0, 50, [&](const std::string&) { total = 1; });
        for (int i = 0; i < 200 && !total; ++i) {
            dog.alive();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(total.load(), 1);
}

[[noreturn]] void runWithoutPolling() {
    ScriptOptions options;
    options.watchdogSilence_ms = 50;
    std::ostringstream out;
    std::ostringstream err;
    ScriptBackend backend({}, options, out, err);
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(WatchdogDeathTest, EndsAHungRunWithAMessageAndStatus124) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithoutPolling(), ::testing::ExitedWithCode(Watchdog::EXIT_STATUS), "did not poll for input");
}

}  // namespace
}  // namespace lum::platform
