// Emulated VGA: planes, latches and write mode 0 as the card implements them.
//
// A CPU read of the window loads the four latches from the addressed byte of each plane; a CPU
// write computes, per enabled plane, the byte the ALU makes of (CPU data or Set/Reset) and the
// latch, then merges it with the latch under the Bit Mask. Registers live in small arrays
// indexed as on the card; the CRT controller values a mode set writes are the standard BIOS
// tables. Reading input status 1 alternates between "in retrace" and "displaying", so every
// wait-for-set/wait-for-clear pair of the program sees exactly one retrace, and each new
// retrace hands the picture to the back end.
#include "platform/vga.h"

#include <algorithm>

#include "platform/backend.h"

namespace lum::platform {

using namespace vga;

namespace {


// Register tables the VGA BIOS loads for mode 12h (640x480, 16 colours) and mode 03h (text).
constexpr std::array<uint8_t, CRTC_REGISTER_COUNT> CRTC_MODE_12H = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
constexpr std::array<uint8_t, CRTC_REGISTER_COUNT> CRTC_MODE_03H = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<uint8_t, SEQ_REGISTER_COUNT> SEQ_MODE_12H = {0x03, 0x01, 0x0F, 0x00, 0x06};
constexpr std::array<uint8_t, SEQ_REGISTER_COUNT> SEQ_MODE_03H = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr std::array<uint8_t, GC_REGISTER_COUNT> GC_MODE_12H = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
constexpr std::array<uint8_t, GC_REGISTER_COUNT> GC_MODE_03H = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
// Default attribute palette of the 16-colour modes (the EGA colours), overscan black.
constexpr std::array<uint8_t, 17> DEFAULT_PALETTE = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                                     0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
// 0040:004C after a mode set: one page of regen buffer.
constexpr uint16_t REGEN_MODE_12H = 0xA000, REGEN_MODE_03H = 0x1000;

uint8_t expandBit(uint8_t bits, int plane) { return ((bits >> plane) & 1) ? 0xFF : 0x00; }

uint8_t rotateRight(uint8_t v, int count) {
    count &= 7;
    return count == 0 ? v : uint8_t((v >> count) | (v << (8 - count)));
}

// Four plane bits expanded to the four bytes of a word: bit p gives 0xFF in byte p.
constexpr std::array<uint32_t, 16> PLANE_BYTES_OF_BITS = [] {
    std::array<uint32_t, 16> t{};
    for (uint32_t bits = 0; bits < 16; ++bits)
        for (int p = 0; p < 4; ++p)
            if ((bits >> p) & 1) t[bits] |= 0xFFu << (8 * p);
    return t;
}();

}  // namespace

Vga::Vga(Backend& backend) : backend_(backend) {
    registers_.crtc = CRTC_MODE_03H;
    registers_.sequencer = SEQ_MODE_03H;
    registers_.graphics = GC_MODE_03H;
    registers_.palette = DEFAULT_PALETTE;
    updateWritePath();
}

void Vga::copyFrom(const Vga& other) {
    memory_ = other.memory_;
    counts_ = other.counts_;
    setRegisters(other.registers_);
}

void Vga::setRegisters(const Registers& registers) {
    registers_ = registers;
    updateWritePath();
}

void Vga::composeCovered(const Vga& worker, const uint8_t* coverage, uint64_t changesBefore) {
    for (uint32_t offset = 0; offset < PLANE_BYTES; ++offset) {
        if (coverage[offset] == 0) continue;
        const uint32_t mask = coverage[offset] * 0x01010101u;
        memory_[offset] = (memory_[offset] & ~mask) | (worker.memory_[offset] & mask);
    }
    counts_.changes += worker.counts_.changes - changesBefore;
}

// Read mode 1: a bit is set where every cared-for plane matches the colour compare.
uint8_t Vga::compareLatches() const {
    uint8_t match = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if (!((registers_.graphics[GC_COLOUR_DONT_CARE] >> p) & 1)) continue;
        match &= uint8_t(~(latch(p) ^ expandBit(registers_.graphics[GC_COLOUR_COMPARE], p)));
    }
    return match;
}

void Vga::updateWritePath() {
    plainWrite_ = (registers_.graphics[GC_MODE] & 3) == 0 && (registers_.graphics[GC_DATA_ROTATE] & 7) == 0;
    setResetEnabled_ = PLANE_BYTES_OF_BITS[registers_.graphics[GC_ENABLE_SET_RESET] & 0x0F];
    setResetBytes_ = PLANE_BYTES_OF_BITS[registers_.graphics[GC_SET_RESET] & 0x0F] & setResetEnabled_;
    function_ = (registers_.graphics[GC_DATA_ROTATE] >> 3) & 3;
    planesWritten_ = PLANE_BYTES_OF_BITS[registers_.sequencer[SEQ_MAP_MASK] & 0x0F];
}

void Vga::readWriteRun(uint16_t offset, uint32_t count, uint8_t value) {
    count = std::min(count, PLANE_BYTES - offset);
    if (count == 0) return;
    if (!plainWrite_) {
        for (uint32_t i = 0; i < count; ++i) {
            loadLatches(uint16_t(offset + i));
            writeGeneral(uint16_t(offset + i), value);
        }
        return;
    }
    // The plain write of every byte with the latches it just loaded, the registers' parts
    // worked out once; each byte's result depends on its own old value only.
    counts_.changes += count;
    const uint32_t data = (value * 0x01010101u & ~setResetEnabled_) | setResetBytes_;
    const uint32_t mask = registers_.graphics[GC_BIT_MASK] * 0x01010101u;
    const uint32_t planes = planesWritten_;
    uint32_t* words = memory_.data() + offset;
    registers_.latches = words[count - 1];
    auto writeAll = [&](auto combine) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t old = words[i];
            const uint32_t result = (combine(data, old) & mask) | (old & ~mask);
            words[i] = (old & ~planes) | (result & planes);
        }
    };
    switch (function_) {
        case 1: writeAll([](uint32_t d, uint32_t held) { return d & held; }); break;
        case 2: writeAll([](uint32_t d, uint32_t held) { return d | held; }); break;
        case 3: writeAll([](uint32_t d, uint32_t held) { return d ^ held; }); break;
        default: writeAll([](uint32_t d, uint32_t) { return d; }); break;
    }
}

void Vga::writeGeneral(uint16_t offset, uint8_t value) {
    ++counts_.changes;
    const uint8_t writeMode = registers_.graphics[GC_MODE] & 3;
    const uint8_t function = (registers_.graphics[GC_DATA_ROTATE] >> 3) & 3;
    const uint8_t rotated = rotateRight(value, registers_.graphics[GC_DATA_ROTATE] & 7);
    uint8_t mask = registers_.graphics[GC_BIT_MASK];
    if (writeMode == 3) mask &= rotated;
    const uint8_t planesEnabled = registers_.sequencer[SEQ_MAP_MASK];
    for (int p = 0; p < 4; ++p) {
        if (!((planesEnabled >> p) & 1)) continue;
        const uint8_t held = latch(p);
        if (writeMode == 1) {
            storePlaneByte(offset, p, held);
            continue;
        }
        uint8_t data = 0;
        switch (writeMode) {
            case 0:
                data = ((registers_.graphics[GC_ENABLE_SET_RESET] >> p) & 1)
                           ? expandBit(registers_.graphics[GC_SET_RESET], p)
                           : rotated;
                break;
            case 2: data = expandBit(value, p); break;
            default: data = expandBit(registers_.graphics[GC_SET_RESET], p); break;
        }
        switch (function) {
            case 1: data &= held; break;
            case 2: data |= held; break;
            case 3: data ^= held; break;
            default: break;
        }
        storePlaneByte(offset, p, uint8_t((data & mask) | (held & ~mask)));
    }
}

void Vga::writeMemoryWord(uint16_t offset, uint16_t value) {
    writeMemory(offset, uint8_t(value));
    writeMemory(uint16_t(offset + 1), uint8_t(value >> 8));
}

void Vga::outOtherByte(uint16_t port, uint8_t value) {
    switch (port) {
        case SEQUENCER_PORT: registers_.sequencerIndex = value; break;
        case SEQUENCER_DATA_PORT:
            if (registers_.sequencerIndex < registers_.sequencer.size())
                registers_.sequencer[registers_.sequencerIndex] = value;
            if (registers_.sequencerIndex == SEQ_MAP_MASK) updateWritePath();
            break;
        case CRTC_PORT: registers_.crtcIndex = value; break;
        case CRTC_DATA_PORT: writeCrtc(registers_.crtcIndex, value); break;
        case ATTRIBUTE_PORT: writeAttribute(value); break;
        default: break;  // ports of no interest to the program are ignored, as open bus
    }
}

uint8_t Vga::inByte(uint16_t port) {
    switch (port) {
        case GRAPHICS_PORT: return registers_.graphicsIndex;
        case GRAPHICS_DATA_PORT: return graphicsRegister(registers_.graphicsIndex);
        case SEQUENCER_PORT: return registers_.sequencerIndex;
        case SEQUENCER_DATA_PORT: return sequencerRegister(registers_.sequencerIndex);
        case CRTC_PORT: return registers_.crtcIndex;
        case CRTC_DATA_PORT: return crtcRegister(registers_.crtcIndex);
        case ATTRIBUTE_PORT: return registers_.attributeIndex;
        case ATTRIBUTE_READ_PORT:
            return paletteRegister(registers_.attributeIndex == ATTR_OVERSCAN ? 16 : registers_.attributeIndex);
        case STATUS1_PORT: return readStatus1();
        default: return 0xFF;
    }
}

void Vga::writeCrtc(uint8_t index, uint8_t value) {
    if (index >= registers_.crtc.size()) return;
    if (index <= CRTC_OVERFLOW && (registers_.crtc[CRTC_VRETRACE_END] & CRTC_PROTECT)) {
        if (index == CRTC_OVERFLOW)
            registers_.crtc[index] = uint8_t((registers_.crtc[index] & ~OVERFLOW_LINE_COMPARE) |
                                             (value & OVERFLOW_LINE_COMPARE));
        return;
    }
    registers_.crtc[index] = value;
    ++counts_.changes;
}

void Vga::writeAttribute(uint8_t value) {
    if (registers_.attributeAddressPhase) {
        registers_.attributeIndex = value & 0x1F;
    } else if (registers_.attributeIndex < 16) {
        registers_.palette[registers_.attributeIndex] = value & 0x3F;
        ++counts_.changes;
    } else if (registers_.attributeIndex == ATTR_OVERSCAN) {
        registers_.palette[16] = value & 0x3F;
        ++counts_.changes;
    }
    registers_.attributeAddressPhase = !registers_.attributeAddressPhase;
}

uint8_t Vga::readStatus1() {
    registers_.attributeAddressPhase = true;
    counts_.inRetrace = !counts_.inRetrace;
    if (counts_.inRetrace) {
        ++counts_.retraces;
        backend_.verticalRetrace(*this);
        backend_.pollInput(false);
        if (backend_.quitRequested()) throw QuitRequest{};
        return STATUS_RETRACE | STATUS_DISPLAY_OFF;
    }
    return 0;
}

void Vga::biosSetMode(uint8_t mode) {
    const bool graphics = (mode & 0x7F) == 0x12;
    registers_.mode = graphics ? 0x12 : 0x03;
    registers_.crtc = graphics ? CRTC_MODE_12H : CRTC_MODE_03H;
    registers_.sequencer = graphics ? SEQ_MODE_12H : SEQ_MODE_03H;
    registers_.graphics = graphics ? GC_MODE_12H : GC_MODE_03H;
    registers_.palette = DEFAULT_PALETTE;
    registers_.latches = 0;
    counts_.textRegenLength = graphics ? REGEN_MODE_12H : REGEN_MODE_03H;
    updateWritePath();
    if (!(mode & 0x80))  // bit 7 asks the BIOS to keep the video memory
        memory_.fill(0);
    ++counts_.changes;
}

void Vga::biosSetAllPalette(const std::array<uint8_t, 17>& registers) {
    for (size_t i = 0; i < registers.size(); ++i) registers_.palette[i] = registers[i] & 0x3F;
    ++counts_.changes;
}

void Vga::biosLoadRom8x8Font() { ++counts_.romFontLoads; }

uint16_t Vga::biosTextRegenLength() const { return counts_.textRegenLength; }

uint8_t Vga::crtcRegister(uint8_t index) const {
    return index < registers_.crtc.size() ? registers_.crtc[index] : 0xFF;
}
uint8_t Vga::graphicsRegister(uint8_t index) const {
    return index < registers_.graphics.size() ? registers_.graphics[index] : 0xFF;
}
uint8_t Vga::sequencerRegister(uint8_t index) const {
    return index < registers_.sequencer.size() ? registers_.sequencer[index] : 0xFF;
}
uint8_t Vga::paletteRegister(uint8_t index) const {
    return index < registers_.palette.size() ? registers_.palette[index] : 0;
}

uint32_t Vga::displayStart() const {
    return (uint32_t(registers_.crtc[CRTC_START_HIGH]) << 8) | registers_.crtc[CRTC_START_LOW];
}

// The offset register counts words in byte mode (as modes 12h and 03h use it).
uint32_t Vga::bytesPerRow() const { return uint32_t(registers_.crtc[CRTC_OFFSET]) * 2; }

uint32_t Vga::displayWidth_px() const { return (uint32_t(registers_.crtc[CRTC_HDISPLAY_END]) + 1) * 8; }

// Vertical display end has bit 8 in overflow bit 1 and bit 9 in overflow bit 6.
uint32_t Vga::displayHeight_px() const {
    const uint8_t overflow = registers_.crtc[CRTC_OVERFLOW];
    const uint32_t end = registers_.crtc[CRTC_VDISPLAY_END] | (uint32_t((overflow >> 1) & 1) << 8) |
                         (uint32_t((overflow >> 6) & 1) << 9);
    return end + 1;
}

uint8_t Vga::pixelIndex(uint32_t x, uint32_t y) const {
    const uint32_t address = (displayStart() + y * bytesPerRow() + x / 8) & 0xFFFF;
    const int bit = 7 - int(x & 7);
    uint8_t index = 0;
    const uint32_t bytes = memory_[address];
    for (int p = 0; p < 4; ++p) index |= uint8_t(((bytes >> (8 * p + bit)) & 1) << p);
    return index;
}

}  // namespace lum::platform
