// Little-endian reads and writes of outside bytes. Reads are bounds checked: a ByteReader that
// runs past its end stays failed and returns zeros, so a caller checks ok() once after a group
// of reads instead of before each one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace lum {

inline uint16_t loadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t loadI16(const uint8_t* p) { return int16_t(loadU16(p)); }
inline uint32_t loadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t loadI32(const uint8_t* p) { return int32_t(loadU32(p)); }
inline uint64_t loadU64(const uint8_t* p) { return uint64_t(loadU32(p)) | (uint64_t(loadU32(p + 4)) << 32); }
inline float loadF32(const uint8_t* p) { return std::bit_cast<float>(loadU32(p)); }
inline double loadF64(const uint8_t* p) { return std::bit_cast<double>(loadU64(p)); }

inline void storeU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void storeI16(uint8_t* p, int16_t v) { storeU16(p, uint16_t(v)); }
inline void storeU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void storeI32(uint8_t* p, int32_t v) { storeU32(p, uint32_t(v)); }
inline void storeU64(uint8_t* p, uint64_t v) {
    storeU32(p, uint32_t(v));
    storeU32(p + 4, uint32_t(v >> 32));
}
inline void storeF32(uint8_t* p, float v) { storeU32(p, std::bit_cast<uint32_t>(v)); }
inline void storeF64(uint8_t* p, double v) { storeU64(p, std::bit_cast<uint64_t>(v)); }

// Sequential bounds-checked reader over a byte span.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    bool seek(size_t pos) {
        if (pos > bytes_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = pos;
        return true;
    }
    bool skip(size_t n) { return take(n) != nullptr || n == 0; }
    // Pointer to the next n bytes, or nullptr (and failed) when fewer remain.
    const uint8_t* take(size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }

    uint8_t u8() {
        const uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return p ? loadU16(p) : 0;
    }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return p ? loadU32(p) : 0;
    }
    int32_t i32() { return int32_t(u32()); }
    float f32() {
        const uint8_t* p = take(4);
        return p ? loadF32(p) : 0.0f;
    }
    double f64() {
        const uint8_t* p = take(8);
        return p ? loadF64(p) : 0.0;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appending little-endian writer into a byte vector.
class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        uint8_t b[2];
        storeU16(b, v);
        append(b, 2);
    }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        uint8_t b[4];
        storeU32(b, v);
        append(b, 4);
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void f64(double v) {
        uint8_t b[8];
        storeF64(b, v);
        append(b, 8);
    }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void append(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void append(std::span<const uint8_t> data) { append(data.data(), data.size()); }
    void text(const std::string& s) { append(s.data(), s.size()); }
    // Overwrite earlier bytes (for back-patched lengths and offsets).
    void patchU16(size_t at, uint16_t v) { storeU16(bytes_.data() + at, v); }
    void patchU32(size_t at, uint32_t v) { storeU32(bytes_.data() + at, v); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace lum
