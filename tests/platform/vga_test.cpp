#include "platform/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/fake_backend.h"
#include "platform/vga_registers.h"

namespace lum::platform {
namespace {

using namespace vga;

// Register values and plane bytes from a fixed seed (a linear congruential sequence).
struct RandomBytes {
    uint32_t seed;
    uint8_t operator()() {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    }
};

class VgaTest : public ::testing::Test {
protected:
    FakeBackend backend;
    Vga vga{backend};

    void SetUp() override { vga.biosSetMode(0x12); }
    void gc(uint8_t index, uint8_t value) { vga.outWord(GRAPHICS_PORT, uint16_t(index | (value << 8))); }
    void seq(uint8_t index, uint8_t value) { vga.outWord(SEQUENCER_PORT, uint16_t(index | (value << 8))); }
    void crtc(uint8_t index, uint8_t value) { vga.outWord(CRTC_PORT, uint16_t(index | (value << 8))); }
    uint8_t readCrtc(uint8_t index) {
        vga.outByte(CRTC_PORT, index);
        return vga.inByte(CRTC_DATA_PORT);
    }
    // Puts colour c (one bit per plane) into byte offset of the planes directly.
    void fill(uint16_t offset, const std::array<uint8_t, 4>& bytes) {
        gc(GC_ENABLE_SET_RESET, 0);
        gc(GC_DATA_ROTATE, 0);
        gc(GC_BIT_MASK, 0xFF);
        for (int p = 0; p < 4; ++p) {
            seq(SEQ_MAP_MASK, uint8_t(1 << p));
            vga.writeMemory(offset, bytes[p]);
        }
        seq(SEQ_MAP_MASK, 0x0F);
    }
};

TEST_F(VgaTest, ModeSetLoadsTheStandardMode12hCrtcTable) {
    constexpr uint8_t expected[25] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0,    0,   0,
                                      0,    0,    0,    0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
    for (uint8_t i = 0; i < 25; ++i) EXPECT_EQ(readCrtc(i), expected[i]) << "register " << int(i);
    EXPECT_EQ(vga.displayWidth_px(), 640u);
    EXPECT_EQ(vga.displayHeight_px(), 480u);
    EXPECT_EQ(vga.bytesPerRow(), 80u);
    EXPECT_EQ(vga.displayStart(), 0u);
    EXPECT_EQ(vga.graphicsRegister(GC_SET_RESET), 0);
    EXPECT_EQ(vga.graphicsRegister(GC_BIT_MASK), 0xFF);
    EXPECT_EQ(vga.sequencerRegister(SEQ_MAP_MASK), 0x0F);
}

TEST_F(VgaTest, WriteMode0CombinesSetResetDataAndLatchPerFunction) {
    // Latches hold plane bytes 0xF0, 0x0F, 0xCC, 0x33; the CPU writes 0xFF under a bit mask of
    // 0x3C with Enable Set/Reset 0b0101 and Set/Reset 0b0001: planes 0 and 2 take the Set/Reset
    // bit (plane 0: ones, plane 2: zeros), planes 1 and 3 the CPU byte.
    struct Case {
        uint8_t function;
        std::array<uint8_t, 4> expected;
    };
    const Case cases[] = {
        {0, {0xFC, 0x3F, 0xC0, 0x3F}},  // replace
        {1, {0xF0, 0x0F, 0xC0, 0x33}},  // AND
        {2, {0xFC, 0x3F, 0xCC, 0x3F}},  // OR
        {3, {0xCC, 0x33, 0xCC, 0x0F}},  // XOR
    };
    for (const Case& c : cases) {
        fill(100, {0xF0, 0x0F, 0xCC, 0x33});
        (void)vga.readMemory(100);  // load the latches, as a read-modify-write does
        gc(GC_SET_RESET, 0x01);
        gc(GC_ENABLE_SET_RESET, 0x05);
        gc(GC_DATA_ROTATE, uint8_t(c.function << 3));
        gc(GC_BIT_MASK, 0x3C);
        vga.writeMemory(100, 0xFF);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(vga.plane(p)[100], c.expected[p]) << "function " << int(c.function) << " plane " << p;
    }
}

// Unrotated write-mode-0 writes take a fast path; a rotated write takes the general one. A byte
// pre-rotated by hand and written unrotated must change the planes exactly as the same byte
// written with the rotation, over all functions, Set/Reset and enable values, masks and planes.
TEST_F(VgaTest, UnrotatedWritesAgreeWithRotatedOnesInEveryRegisterState) {
    RandomBytes next{12345};
    for (int round = 0; round < 2000; ++round) {
        const std::array<uint8_t, 4> start = {next(), next(), next(), next()};
        const uint8_t value = next(), setReset = next(), enable = next(), mask = next(), planes = next();
        const uint8_t function = next() & 3, count = uint8_t(1 + next() % 7);
        const uint8_t rotated = uint8_t((value >> count) | (value << (8 - count)));
        std::array<std::array<uint8_t, 4>, 2> results{};
        for (int path = 0; path < 2; ++path) {
            fill(200, start);
            (void)vga.readMemory(200);
            gc(GC_SET_RESET, setReset);
            gc(GC_ENABLE_SET_RESET, enable);
            gc(GC_DATA_ROTATE, uint8_t((function << 3) | (path == 0 ? 0 : count)));
            gc(GC_BIT_MASK, mask);
            seq(SEQ_MAP_MASK, planes);
            const uint64_t changes = vga.changeCount();
            vga.writeMemory(200, path == 0 ? rotated : value);
            EXPECT_EQ(vga.changeCount(), changes + 1);
            seq(SEQ_MAP_MASK, 0x0F);
            for (int p = 0; p < 4; ++p) results[size_t(path)][size_t(p)] = vga.plane(p)[200];
        }
        ASSERT_EQ(results[0], results[1]) << "round " << round;
    }
}

TEST_F(VgaTest, LineByteWriteEqualsItsPortWritesReadAndWrite) {
    RandomBytes next{777};
    for (int round = 0; round < 500; ++round) {
        const std::array<uint8_t, 4> start = {next(), next(), next(), next()};
        const uint8_t value = next(), setReset = next(), enable = next(), mask = next(), function = next() & 3;
        const uint8_t afterwards = next();
        std::array<std::array<uint8_t, 4>, 2> results{};
        std::array<uint64_t, 2> changes{};
        for (int path = 0; path < 2; ++path) {
            fill(300, start);
            gc(GC_SET_RESET, setReset);
            gc(GC_ENABLE_SET_RESET, enable);
            gc(GC_DATA_ROTATE, uint8_t(function << 3));
            const uint64_t before = vga.changeCount();
            if (path == 0) {
                gc(GC_BIT_MASK, mask);
                (void)vga.readMemory(300);
                vga.writeMemory(300, value);
            } else {
                vga.writeThroughBitMask(300, mask, value);
            }
            // The index register, the latches and the bit mask left behind show in one more write.
            vga.outByte(GRAPHICS_DATA_PORT, afterwards);
            vga.writeMemory(300, value);
            changes[size_t(path)] = vga.changeCount() - before;
            for (int p = 0; p < 4; ++p) results[size_t(path)][size_t(p)] = vga.plane(p)[300];
        }
        ASSERT_EQ(results[0], results[1]) << "round " << round;
        EXPECT_EQ(changes[0], changes[1]);
    }
}

// A run of reads and writes in one call against the same reads and writes byte by byte, in any
// register state (the plain path and the general one: rotation, write modes 1 to 3), up to the
// end of the window.
TEST_F(VgaTest, ReadWriteRunEqualsItsReadsAndWritesOneByOne) {
    RandomBytes next{4242};
    for (int round = 0; round < 400; ++round) {
        const bool atWindowEnd = round % 10 == 0;
        const uint16_t offset = atWindowEnd ? uint16_t(Vga::PLANE_BYTES - 5) : uint16_t(1000 + next());
        const uint32_t count = 1 + next() % 24;
        const uint32_t written = std::min<uint32_t>(count, Vga::PLANE_BYTES - offset);
        std::vector<std::array<uint8_t, 4>> start(written + 1);
        for (auto& bytes : start) bytes = {next(), next(), next(), next()};
        const uint8_t value = next(), setReset = next(), enable = next(), mask = next(), planes = next();
        const uint8_t rotate = next(), mode = round % 3 == 0 ? uint8_t(next() & 3) : 0;
        std::array<std::vector<std::array<uint8_t, 4>>, 2> results;
        std::array<std::array<uint8_t, 4>, 2> latches{};
        std::array<uint64_t, 2> changes{};
        for (int path = 0; path < 2; ++path) {
            for (uint32_t i = 0; i < start.size(); ++i) fill(uint16_t(offset + i), start[i]);
            gc(GC_SET_RESET, setReset);
            gc(GC_ENABLE_SET_RESET, enable);
            gc(GC_DATA_ROTATE, round % 2 ? uint8_t(rotate & 0x18) : rotate);
            gc(GC_MODE, mode);
            gc(GC_BIT_MASK, mask);
            seq(SEQ_MAP_MASK, planes);
            const uint64_t before = vga.changeCount();
            if (path == 0) {
                for (uint32_t i = 0; i < count && offset + i < Vga::PLANE_BYTES; ++i) {
                    (void)vga.readMemory(uint16_t(offset + i));
                    vga.writeMemory(uint16_t(offset + i), value);
                }
            } else {
                vga.readWriteRun(offset, count, value);
            }
            changes[size_t(path)] = vga.changeCount() - before;
            for (int p = 0; p < 4; ++p) latches[size_t(path)][size_t(p)] = vga.latch(p);
            gc(GC_MODE, 0);
            for (uint32_t i = 0; i < start.size(); ++i)  // the byte after the run stays as it was
                results[size_t(path)].push_back({vga.plane(0)[offset + i], vga.plane(1)[offset + i],
                                                 vga.plane(2)[offset + i], vga.plane(3)[offset + i]});
        }
        ASSERT_EQ(results[0], results[1]) << "round " << round;
        EXPECT_EQ(latches[0], latches[1]) << "round " << round;
        EXPECT_EQ(changes[0], changes[1]) << "round " << round;
        EXPECT_EQ(changes[1], written) << "round " << round;
    }
}

TEST_F(VgaTest, ColourByEnableSetResetAsTheDriverSetsIt) {
    // setColour(c): Enable Set/Reset = NOT c, data all ones: the pixels take colour c; under XOR
    // they flip by c; a second XOR restores them.
    const uint8_t colour = 0x0A;
    gc(GC_ENABLE_SET_RESET, uint8_t(~colour));
    gc(GC_BIT_MASK, 0x81);
    (void)vga.readMemory(5);
    vga.writeMemory(5, 0xFF);
    EXPECT_EQ(vga.pixelIndex(40, 0), colour);
    EXPECT_EQ(vga.pixelIndex(47, 0), colour);
    EXPECT_EQ(vga.pixelIndex(41, 0), 0);
    gc(GC_DATA_ROTATE, 3 << 3);
    gc(GC_BIT_MASK, 0x01);
    for (int i = 0; i < 2; ++i) {
        (void)vga.readMemory(5);
        vga.writeMemory(5, 0xFF);
        EXPECT_EQ(vga.pixelIndex(47, 0), i == 0 ? 0 : colour);
    }
}

TEST_F(VgaTest, MapMaskLimitsPlanesAndReadMapSelectsThePlaneRead) {
    fill(7, {0x11, 0x22, 0x44, 0x88});
    seq(SEQ_MAP_MASK, 0x06);
    gc(GC_ENABLE_SET_RESET, 0);
    vga.writeMemory(7, 0xFF);
    EXPECT_EQ(vga.plane(0)[7], 0x11);
    EXPECT_EQ(vga.plane(1)[7], 0xFF);
    EXPECT_EQ(vga.plane(2)[7], 0xFF);
    EXPECT_EQ(vga.plane(3)[7], 0x88);
    for (uint8_t p = 0; p < 4; ++p) {
        gc(GC_READ_MAP, p);
        EXPECT_EQ(vga.readMemory(7), vga.plane(p)[7]);
    }
    EXPECT_EQ(vga.latch(0), 0x11);
    EXPECT_EQ(vga.latch(3), 0x88);
}

TEST_F(VgaTest, OtherWriteModesAndColourCompareRead) {
    // Write mode 1 copies the latches; 2 expands CPU bits 0-3 over the planes; 3 takes Set/Reset
    // under a bit mask ANDed with the CPU byte.
    fill(10, {0x12, 0x34, 0x56, 0x78});
    (void)vga.readMemory(10);
    gc(GC_MODE, 0x01);
    vga.writeMemory(11, 0x00);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane(p)[11], vga.plane(p)[10]);
    gc(GC_MODE, 0x02);
    gc(GC_BIT_MASK, 0xF0);
    (void)vga.readMemory(10);
    vga.writeMemory(10, 0x05);  // planes 0 and 2 set, 1 and 3 cleared in the high nibble
    EXPECT_EQ(vga.plane(0)[10], 0xF2);
    EXPECT_EQ(vga.plane(1)[10], 0x04);
    EXPECT_EQ(vga.plane(2)[10], 0xF6);
    EXPECT_EQ(vga.plane(3)[10], 0x08);
    gc(GC_MODE, 0x03);
    gc(GC_SET_RESET, 0x0F);
    gc(GC_BIT_MASK, 0xFF);
    (void)vga.readMemory(12);
    vga.writeMemory(12, 0x81);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane(p)[12], 0x81) << p;
    // Read mode 1: bits whose colour matches Colour Compare over the planes Colour Don't Care keeps.
    gc(GC_MODE, 0x08);
    gc(GC_COLOUR_COMPARE, 0x0F);
    gc(GC_COLOUR_DONT_CARE, 0x0F);
    EXPECT_EQ(vga.readMemory(12), 0x81);
    gc(GC_COLOUR_DONT_CARE, 0x00);
    EXPECT_EQ(vga.readMemory(12), 0xFF);
}

TEST_F(VgaTest, WriteProtectGuardsRegisters0To7ExceptLineCompareBit) {
    ASSERT_TRUE(readCrtc(CRTC_VRETRACE_END) & 0x80);
    crtc(CRTC_HDISPLAY_END, 0x12);
    crtc(CRTC_OVERFLOW, 0xFF);
    EXPECT_EQ(readCrtc(CRTC_HDISPLAY_END), 0x4F);
    EXPECT_EQ(readCrtc(CRTC_OVERFLOW), 0x3E | 0x10);
    crtc(CRTC_OFFSET, 0x25);  // above 7: never protected
    EXPECT_EQ(readCrtc(CRTC_OFFSET), 0x25);
    crtc(CRTC_VRETRACE_END, readCrtc(CRTC_VRETRACE_END) & 0x7F);
    crtc(CRTC_HDISPLAY_END, 0x49);
    EXPECT_EQ(readCrtc(CRTC_HDISPLAY_END), 0x49);
}

TEST_F(VgaTest, AnimationLayoutShows592x442With74ByteRows) {
    crtc(CRTC_VRETRACE_END, readCrtc(CRTC_VRETRACE_END) & 0x7F);
    constexpr uint8_t indexes[7] = {0x01, 0x02, 0x04, 0x10, 0x12, 0x15, 0x13};
    constexpr uint8_t deltas[7] = {6, 6, 3, 24, 38, 38, 3};
    for (int i = 0; i < 7; ++i) crtc(indexes[i], uint8_t(readCrtc(indexes[i]) - deltas[i]));
    EXPECT_EQ(vga.displayWidth_px(), 592u);
    EXPECT_EQ(vga.displayHeight_px(), 442u);
    EXPECT_EQ(vga.bytesPerRow(), 74u);
    crtc(CRTC_START_LOW, 0x00);
    crtc(CRTC_START_HIGH, 0x80);
    EXPECT_EQ(vga.displayStart(), 32768u);
}

TEST_F(VgaTest, RetraceBitSetsThenClearsAndEachRetraceReachesTheBackEnd) {
    int retraces = 0;
    for (int wait = 0; wait < 3; ++wait) {
        int polls = 0;
        while (!(vga.inByte(STATUS1_PORT) & STATUS_RETRACE)) ASSERT_LT(++polls, 10);
        while (vga.inByte(STATUS1_PORT) & STATUS_RETRACE) ASSERT_LT(++polls, 10);
        ++retraces;
    }
    EXPECT_EQ(backend.retraces(), 3u);
    EXPECT_EQ(vga.retraceCount(), 3u);
    backend.requestQuit();
    EXPECT_THROW(
        {
            for (int i = 0; i < 4; ++i) (void)vga.inByte(STATUS1_PORT);
        },
        QuitRequest);
}

TEST_F(VgaTest, PaletteAndModeSwitchesAndTextRegenLength) {
    constexpr std::array<uint8_t, 17> palette = {0x00, 0x24, 0x36, 0x12, 0x1B, 0x19, 0x3D, 0x3F, 0x07,
                                                 0x04, 0x14, 0x2A, 0x03, 0x31, 0x25, 0x38, 0x07};
    vga.biosSetAllPalette(palette);
    for (uint8_t i = 0; i < 17; ++i) EXPECT_EQ(vga.paletteRegister(i), palette[i]);
    // The attribute controller ports reach the same registers (0x3DA resets the flip-flop).
    (void)vga.inByte(STATUS1_PORT);
    vga.outByte(ATTRIBUTE_PORT, 0x11);
    vga.outByte(ATTRIBUTE_PORT, 0x3F);
    EXPECT_EQ(vga.paletteRegister(16), 0x3F);
    vga.biosSetMode(0x03);
    EXPECT_EQ(vga.mode(), 0x03);
    EXPECT_EQ(vga.biosTextRegenLength(), 4096);
    EXPECT_EQ(vga.romFontLoadCount(), 0u);
    vga.biosLoadRom8x8Font();
    EXPECT_EQ(vga.romFontLoadCount(), 1u);
}

TEST(EgaColour, DefaultDacShowsThePaletteTableColours) {
    struct Case {
        uint8_t ega;
        Rgb rgb;
    };
    const Case cases[] = {
        {0x00, {0, 0, 0}},       {0x24, {255, 0, 0}},   {0x36, {255, 255, 0}},  {0x12, {0, 255, 0}},
        {0x1B, {0, 255, 255}},   {0x19, {0, 85, 255}},  {0x3D, {255, 85, 255}}, {0x3F, {255, 255, 255}},
        {0x07, {170, 170, 170}}, {0x04, {170, 0, 0}},   {0x14, {170, 85, 0}},   {0x2A, {85, 170, 85}},
        {0x03, {0, 170, 170}},   {0x31, {85, 85, 170}}, {0x25, {255, 0, 170}},  {0x38, {85, 85, 85}},
    };
    for (const Case& c : cases) EXPECT_EQ(egaColourToRgb(c.ega), c.rgb) << "EGA value " << int(c.ega);
}

}  // namespace
}  // namespace lum::platform
