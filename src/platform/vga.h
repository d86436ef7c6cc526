// Emulated VGA adapter in the planar 16-colour modes.
//
// Four planes of 64 KiB each, reached through a 64 KiB window (the segment at A000h). A read of
// the window loads the four latches and returns the byte of the plane the Read Map Select
// register names (read mode 0). A write goes through write mode 0: per plane the Enable Set/Reset
// bit chooses between the Set/Reset bit (expanded to a byte) and the CPU byte, the Function Select
// combines it with the latch (replace, AND, OR, XOR), and the Bit Mask chooses per bit between
// the result and the latch; the Map Mask of the sequencer enables the planes.
//
// Registers are reached through the ports as on the card: graphics controller 0x3CE/0x3CF,
// sequencer 0x3C4/0x3C5, CRT controller 0x3D4/0x3D5 (write protect bit 7 of register 0x11 guards
// registers 0-7), input status 1 at 0x3DA (bit 3 during vertical retrace), attribute controller
// at 0x3C0 (index/data flip-flop, reset by reading 0x3DA).
//
// Reads of 0x3DA alternate between "in retrace" and "displaying", so a wait for the bit to set
// and then clear sees one retrace. Each new retrace hands the picture to the back end (which
// presents it and paces to about 60 Hz) and polls input; once the back end asks to quit, the read
// throws QuitRequest like every other input service.
//
// The screen driver writes every pixel byte as a read (to load the latches) and a write in
// write mode 0 without rotation, after setting the bit mask through the graphics controller
// ports. Those three operations are inline here: the write takes a fast path that handles the
// four planes at once as the four bytes of one 32-bit word, with Set/Reset and Enable Set/Reset
// expanded to such words whenever their registers change. Every other write goes through the
// general per-plane path; both give the same planes, latches and change count.
//
// The memory is held the same way: one 32-bit word per offset whose byte p is plane p's byte,
// so loading the latches is one read and a write to all four planes one store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vga_registers.h"

namespace lum::platform {

class Backend;

class Vga {
public:
    static constexpr uint32_t PLANE_BYTES = 65536;

    // One plane's bytes, read-only (byte p of each memory word).
    class PlaneView {
    public:
        PlaneView(const uint32_t* words, int plane) : words_(words), shift_(8 * (plane & 3)) {}
        uint8_t operator[](size_t offset) const { return uint8_t(words_[offset & (PLANE_BYTES - 1)] >> shift_); }
        static constexpr size_t size() { return PLANE_BYTES; }

    private:
        const uint32_t* words_;
        int shift_;
    };

    // The registers, their index ports and the latches: what a worker's draw leaves, taken whole.
    struct Registers {
        uint8_t mode = 0x03;
        uint32_t latches = 0;  // byte p: the latch of plane p
        std::array<uint8_t, vga::GC_REGISTER_COUNT> graphics{};
        uint8_t graphicsIndex = 0;
        std::array<uint8_t, vga::SEQ_REGISTER_COUNT> sequencer{};
        uint8_t sequencerIndex = 0;
        std::array<uint8_t, vga::CRTC_REGISTER_COUNT> crtc{};
        uint8_t crtcIndex = 0;
        std::array<uint8_t, 17> palette{};
        bool attributeAddressPhase = true;  // 0x3C0 flip-flop: index next (reset by reading 0x3DA)
        uint8_t attributeIndex = 0;
    };

    explicit Vga(Backend& backend);

    // CPU access to the video window (offset 0..0xFFFF of segment A000h).
    uint8_t readMemory(uint16_t offset) {
        loadLatches(offset);
        if (registers_.graphics[vga::GC_MODE] & 0x08) return compareLatches();
        return latch(registers_.graphics[vga::GC_READ_MAP]);
    }
    void writeMemory(uint16_t offset, uint8_t value) {
        if (plainWrite_) writePlain(offset, value);
        else
            writeGeneral(offset, value);
    }
    // What a line routine does for every byte it touches, in one call: the bit mask register
    // set through the graphics controller ports (out 3CEh, 8 and out 3CFh, mask), a read of
    // the byte to load the latches, and a write of value. Same registers, latches and planes.
    void writeThroughBitMask(uint16_t offset, uint8_t mask, uint8_t value) {
        if (coverage_) coverage_[offset] |= mask;
        registers_.graphicsIndex = vga::GC_BIT_MASK;
        registers_.graphics[vga::GC_BIT_MASK] = mask;
        loadLatches(offset);
        writeMemory(offset, value);
    }
    // What a fill routine does to each of count bytes from offset on (none past the window's
    // end): a read of the byte, loading the latches, then a write of value. Registers, latches,
    // planes and change count end as after those reads and writes one by one.
    void readWriteRun(uint16_t offset, uint32_t count, uint8_t value);
    // Word access as the 386 does it: low byte at offset, high byte at offset + 1.
    void writeMemoryWord(uint16_t offset, uint16_t value);

    // Port I/O. A word write sends the low byte to port and the high byte to port + 1.
    void outByte(uint16_t port, uint8_t value) {
        switch (port) {
            case vga::GRAPHICS_PORT: registers_.graphicsIndex = value; break;
            case vga::GRAPHICS_DATA_PORT: writeGraphics(registers_.graphicsIndex, value); break;
            default: outOtherByte(port, value); break;
        }
    }
    void outWord(uint16_t port, uint16_t value) {
        outByte(port, uint8_t(value));
        outByte(uint16_t(port + 1), uint8_t(value >> 8));
    }
    uint8_t inByte(uint16_t port);

    // BIOS video service (INT 10h).
    void biosSetMode(uint8_t mode);                                    // AH=00h: 0x12 or 0x03
    void biosSetAllPalette(const std::array<uint8_t, 17>& registers);  // AX=1002h: 16 + overscan
    void biosLoadRom8x8Font();                                         // AX=1112h, BL=0
    uint16_t biosTextRegenLength() const;                              // BIOS data word at 0040:004C
    // What the BIOS left in 0040:004C before the program started (8256 after an 8x8-font text
    // screen); tests set it to check the exit path.
    void setBiosTextRegenLength(uint16_t bytes) { counts_.textRegenLength = bytes; }
    // How often the ROM 8x8 font was loaded (AX=1112h).
    uint32_t romFontLoadCount() const { return counts_.romFontLoads; }
    // Grows with every change that can alter the picture (memory, registers, mode); a presenter
    // compares it to skip redrawing an unchanged frame.
    uint64_t changeCount() const { return counts_.changes; }
    // Vertical retraces the program has waited for (clear-to-set transitions of 0x3DA bit 3).
    uint32_t retraceCount() const { return counts_.retraces; }

    // --- parallel draws: a worker's adapter draws a run of the list, its pixels are composed back ---
    // Everything but the back end and the coverage: memory, registers, latches, counts.
    void copyFrom(const Vga& other);
    // Marks in coverage[offset] (PLANE_BYTES bytes; null: none) the pixels every
    // writeThroughBitMask writes.
    void markCoverage(uint8_t* coverage) { coverage_ = coverage; }
    // Takes the worker's pixels marked in its coverage (in all four planes), and counts its
    // changes since changesBefore as this adapter's.
    void composeCovered(const Vga& worker, const uint8_t* coverage, uint64_t changesBefore);
    // Takes the worker's registers and latches as its draw left them.
    void takeRegisters(const Vga& worker) { setRegisters(worker.registers_); }
    // The registers and latches as one value, kept by a worker whose draw set no pixel.
    const Registers& registers() const { return registers_; }
    void setRegisters(const Registers& registers);
    // Counts changes a worker made (registers only, no pixel) as this adapter's.
    void countChanges(uint64_t changes) { counts_.changes += changes; }

    // Read-only views for the presenter and for tests.
    uint8_t mode() const { return registers_.mode; }
    PlaneView plane(int index) const { return PlaneView(memory_.data(), index); }
    // The four planes' bytes at offset: plane p in byte p.
    uint32_t planeBytes(uint16_t offset) const { return memory_[offset]; }
    uint8_t crtcRegister(uint8_t index) const;
    uint8_t graphicsRegister(uint8_t index) const;
    uint8_t paletteRegister(uint8_t index) const;  // 0..15, 16 = overscan
    uint8_t sequencerRegister(uint8_t index) const;
    uint8_t latch(int plane) const { return uint8_t(registers_.latches >> (8 * (plane & 3))); }
    // Start address, pitch and visible size as the CRT controller registers give them.
    uint32_t displayStart() const;
    uint32_t bytesPerRow() const;
    uint32_t displayWidth_px() const;
    uint32_t displayHeight_px() const;
    // Colour index 0..15 of a visible pixel (x, y of the displayed picture).
    uint8_t pixelIndex(uint32_t x, uint32_t y) const;

private:
    Backend& backend_;
    // The BIOS word, the retrace phase and the counts of what happened.
    struct Counts {
        uint16_t textRegenLength = 0x1000;
        bool inRetrace = false;
        uint32_t retraces = 0;
        uint32_t romFontLoads = 0;
        uint64_t changes = 0;
    };
    std::array<uint32_t, PLANE_BYTES> memory_{};  // byte p of a word: plane p
    Registers registers_;
    Counts counts_;
    // Write mode 0 without rotation: the fast path applies. Per plane byte of the words: 0xFF
    // where Enable Set/Reset takes the plane from Set/Reset, and that plane's Set/Reset byte.
    // Also the Function Select, and 0xFF in the bytes of the planes the Map Mask enables.
    bool plainWrite_ = true;
    uint32_t setResetEnabled_ = 0;
    uint32_t setResetBytes_ = 0;
    uint8_t function_ = 0;
    uint32_t planesWritten_ = 0;
    uint8_t* coverage_ = nullptr;

    // The fast path of writeMemory (see the overview above).
    void writePlain(uint16_t offset, uint8_t value) {
        ++counts_.changes;
        const uint32_t latches = registers_.latches;
        const uint32_t data = (value * 0x01010101u & ~setResetEnabled_) | setResetBytes_;
        uint32_t result = data;
        switch (function_) {
            case 1: result &= latches; break;
            case 2: result |= latches; break;
            case 3: result ^= latches; break;
            default: break;
        }
        const uint32_t mask = registers_.graphics[vga::GC_BIT_MASK] * 0x01010101u;
        result = (result & mask) | (latches & ~mask);
        memory_[offset] = (memory_[offset] & ~planesWritten_) | (result & planesWritten_);
    }
    void storePlaneByte(uint16_t offset, int plane, uint8_t value) {
        const int shift = 8 * (plane & 3);
        memory_[offset] = (memory_[offset] & ~(0xFFu << shift)) | uint32_t(value) << shift;
    }
    void writeGeneral(uint16_t offset, uint8_t value);
    // What every read does first: the four plane bytes into the latches.
    void loadLatches(uint16_t offset) { registers_.latches = memory_[offset]; }
    uint8_t compareLatches() const;
    void outOtherByte(uint16_t port, uint8_t value);
    void writeGraphics(uint8_t index, uint8_t value) {
        if (index >= registers_.graphics.size()) return;
        registers_.graphics[index] = value;
        if (index != vga::GC_BIT_MASK) updateWritePath();
    }
    void updateWritePath();
    void writeCrtc(uint8_t index, uint8_t value);
    void writeAttribute(uint8_t value);
    uint8_t readStatus1();
};

// The 6-bit EGA colour a palette register holds, as the default mode-12h DAC shows it: each
// component is 170 for its bit in 0-2 plus 85 for its bit in 3-5.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb egaColourToRgb(uint8_t ega) {
    auto level = [ega](int high, int low) { return uint8_t(((ega >> high) & 1) * 170 + ((ega >> low) & 1) * 85); };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace lum::platform
