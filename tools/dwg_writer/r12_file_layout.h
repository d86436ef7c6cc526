// File-level layout of an AC1009 drawing beyond what the loader reads: the 16-byte sentinels
// around each section and table, the CRC-16 that ends the header, every entity and every table
// entry, the default header variables and the closing section directory. Taken from drawings
// written by AutoCAD Release 11/12. Older versions (AC1006 and before) have none of this: their
// header is shorter and their sections follow each other without sentinels or CRCs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace lum::dwg_writer {

using namespace std::string_view_literals;

// CRC-16 (polynomial 0xA001, reflected), seeded with 0xC0C1 for every checked span of a file.
inline constexpr uint16_t CRC_SEED = 0xC0C1;
inline constexpr std::array<uint16_t, 256> makeCrcTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
        t[i] = c;
    }
    return t;
}
inline constexpr std::array<uint16_t, 256> CRC_TABLE = makeCrcTable();
inline uint16_t crc16(std::span<const uint8_t> bytes, uint16_t crc = CRC_SEED) {
    for (uint8_t b : bytes) crc = uint16_t((crc >> 8) ^ CRC_TABLE[(crc ^ b) & 0xFF]);
    return crc;
}

// Versions from AC1007 on carry CRCs, sentinels, the 2-byte field after table-entry names and
// the extra tables (UCS, VPORT, APPID, DIMSTYLE, VX).
inline constexpr bool hasChecks(int32_t version) { return version >= 1007; }

// Bytes before the first entity (header and header variables, CRC and sentinel included).
inline constexpr uint32_t headerBytesFor(int32_t version) {
    return version >= 1007 ? 0x6CF : version >= 1005 ? 0x512 : 0x3D5;
}
// Header bytes 12..18 (constant per version family as AutoCAD writes them).
inline constexpr uint32_t HDR_MISC = 0x0C;
inline constexpr uint16_t headerVariableCountFor(int32_t version) {
    return version >= 1007 ? 0xCD : version >= 1005 ? 0x9E : 0x7A;
}
// Header fields after the section offsets (the loader reads only the starts).
inline constexpr uint32_t HDR_BLOCKS_SIZE = 0x20;  // int32 size | 0x40000000
inline constexpr uint32_t HDR_EXTRAS_SIZE = 0x28;  // int32 size | 0x80000000
inline constexpr uint32_t BLOCKS_SIZE_MARK = 0x40000000u;
inline constexpr uint32_t EXTRAS_SIZE_MARK = 0x80000000u;
inline constexpr uint32_t JUMP_TO_EXTRAS_MARK = 0x80000000u;  // top byte of a jump into extras
inline constexpr uint8_t BLOCK_OFFSET_MARK = 0x40;            // byte after a 24-bit block offset

// The ten tables in file order, with AutoCAD's entry sizes and the header offset of their
// descriptor. Ids are those of the closing section directory.
struct TableLayout {
    std::string_view name;
    uint16_t id;
    uint32_t descriptorOffset;
    int16_t entryBytes;     // AC1007 on
    int16_t oldEntryBytes;  // before AC1007 (0: table absent)
    std::array<uint8_t, 16> begin;
    std::array<uint8_t, 16> end;
};
enum TableId : int {
    TBL_BLOCK,
    TBL_LAYER,
    TBL_STYLE,
    TBL_LTYPE,
    TBL_VIEW,
    TBL_UCS,
    TBL_VPORT,
    TBL_APPID,
    TBL_DIMSTYLE,
    TBL_VX,
    TABLE_COUNT
};

inline constexpr std::array<uint8_t, 16> sentinel(std::string_view s) {
    std::array<uint8_t, 16> a{};
    for (size_t i = 0; i < 16 && i < s.size(); ++i) a[i] = uint8_t(s[i]);
    return a;
}

inline constexpr std::array<TableLayout, TABLE_COUNT> TABLES = {{
    {"BLOCK", 1, 0x2C, 45, 37, sentinel("\xdb\xef\xb3\xf0\xc7\x3e\x6d\xa6\xc9\xb6\x24\x5c\x4c\x6f\x32\xcb"sv),
     sentinel("\x24\x10\x4c\x0f\x38\xc1\x92\x59\x36\x49\xdb\xa3\xb3\x90\xcd\x34"sv)},
    {"LAYER", 2, 0x36, 41, 37, sentinel("\x0e\xc4\x64\x6f\xbb\x1d\xd3\x8b\x00\x49\xc2\xef\x18\xea\x6f\xfb"sv),
     sentinel("\xf1\x3b\x9b\x90\x44\xe2\x2c\x74\xff\xb6\x3d\x10\xe7\x15\x90\x04"sv)},
    {"STYLE", 3, 0x40, 198, 194, sentinel("\xe2\x3e\xc1\x82\x43\x9f\x61\x77\x50\xab\xc7\x66\x96\x00\x06\x18"sv),
     sentinel("\x1d\xc1\x3e\x7d\xbc\x60\x9e\x88\xaf\x54\x38\x99\x69\xff\xf9\xe7"sv)},
    {"LTYPE", 5, 0x4A, 191, 187, sentinel("\xac\x90\x1a\xca\x1c\xbd\x95\x15\x16\x16\x4c\x14\xce\x18\x88\xaf"sv),
     sentinel("\x53\x6f\xe5\x35\xe3\x42\x6a\xea\xe9\xe9\xb3\xeb\x31\xe7\x77\x50"sv)},
    {"VIEW", 6, 0x54, 153, 149, sentinel("\xc1\x3c\xaa\x56\x68\xf4\xb4\x1e\x4b\x74\xf4\x08\x42\x4d\xbf\xa5"sv),
     sentinel("\x3e\xc3\x55\xa9\x97\x0b\x4b\xe1\xb4\x8b\x0b\xf7\xbd\xb2\x40\x5a"sv)},
    {"UCS", 7, 0x3EF, 109, 0, sentinel("\x60\x4a\xfa\x3d\x84\x90\xcc\x5b\xef\xe7\xd6\xa5\x7f\x1e\x61\xcd"sv),
     sentinel("\x9f\xb5\x05\xc2\x7b\x6f\x33\xa4\x10\x18\x29\x5a\x80\xe1\x9e\x32"sv)},
    {"VPORT", 8, 0x500, 253, 0, sentinel("\xf6\xed\x44\x61\x2a\xdc\xe4\x7b\x4e\xb9\x2b\xbb\x66\x60\x63\x8d"sv),
     sentinel("\x09\x12\xbb\x9e\xd5\x23\x1b\x84\xb1\x46\xd4\x44\x99\x9f\x9c\x72"sv)},
    {"APPID", 9, 0x512, 37, 0, sentinel("\xe1\x25\xc2\x50\x36\x68\x6c\x0c\x3b\xd3\x5d\x56\xc1\x79\x1c\x3a"sv),
     sentinel("\x1e\xda\x3d\xaf\xc9\x97\x93\xf3\xc4\x2c\xa2\xa9\x3e\x86\xe3\xc5"sv)},
    {"DIMSTYLE", 10, 0x522, 324, 0, sentinel("\xb4\x18\x3e\x42\xc9\x9f\xff\xe5\xb6\xe2\xcb\xb3\x75\xc3\xc3\xb0"sv),
     sentinel("\x4b\xe7\xc1\xbd\x36\x60\x00\x1a\x49\x1d\x34\x4c\x8a\x3c\x3c\x4f"sv)},
    {"VX", 11, 0x69F, 43, 0, sentinel("\xe0\xca\x36\x7c\xce\xe7\x58\x6f\x2b\x7d\x74\x55\x05\xf1\x44\x7f"sv),
     sentinel("\x1f\x35\xc9\x83\x31\x18\xa7\x90\xd4\x82\x8b\xaa\xfa\x0e\xbb\x80"sv)},
}};

inline constexpr auto HEADER_END = sentinel("\xc4\x6e\x68\x54\xf8\x6e\x33\x30\x63\x3e\xc1\x85\x2a\xdc\x94\x01"sv);
inline constexpr auto ENTITIES_END = sentinel("\x3b\x91\x97\xab\x07\x91\xcc\xcf\x9c\xc1\x3e\x7a\xd5\x23\x6b\xfe"sv);
inline constexpr auto BLOCKS_BEGIN = sentinel("\x72\x2b\x7d\xec\x3e\x8c\x88\x6c\x7a\x72\x0a\xfd\xc8\x6c\x84\x26"sv);
inline constexpr auto BLOCKS_END = sentinel("\x8d\xd4\x82\x13\xc1\x73\x77\x93\x85\x8d\xf5\x02\x37\x93\x7b\xd9"sv);
inline constexpr auto EXTRAS_BEGIN = sentinel("\xd5\xf9\xd3\xbb\x0a\xa9\x69\xa6\xcd\x1c\x87\xc7\xee\x80\x4b\x17"sv);
inline constexpr auto EXTRAS_END = sentinel("\x2a\x06\x2c\x44\xf5\x56\x96\x59\x32\xe3\x78\x38\x11\x7f\xb4\xe8"sv);
inline constexpr auto DIRECTORY_BEGIN = sentinel("\x29\x8d\xd1\x49\xa9\x73\x1f\xea\x99\xde\x32\xf9\x4d\x0a\xe0\x19"sv);
inline constexpr auto DIRECTORY_END = sentinel("\xd6\x72\x2e\xb6\x56\x8c\xe0\x15\x66\x21\xcd\x06\xb2\xf5\x1f\xe6"sv);

// Closing section directory (AC1007 on), after DIRECTORY_BEGIN: int16 0x10, int16 size (CRC
// included), int32 entities start, entities end, blocks start, extras start, 10 bytes of 0,
// int16 table count, then per table {int16 id, int16 entry size, int16 count, int32 offset},
// int32 offset of this directory, CRC, DIRECTORY_END.
inline constexpr uint16_t DIRECTORY_MARK = 0x10;
inline constexpr uint16_t DIRECTORY_BYTES = 2 + 2 + 16 + 10 + 2 + 10 * TABLE_COUNT + 4 + 2;

// The header ends with its CRC (over bytes 0..HEADER_CRC-1) and HEADER_END.
inline constexpr uint32_t HEADER_CRC = 0x6CF - 18;

// Header variables of a new AC1009 drawing (offsets from 0x5E on), as AutoCAD writes them:
// extents, limits, view, snap and grid, text and dimension defaults. Bytes not listed are 0.
struct HeaderBytes {
    uint16_t offset;
    std::string_view bytes;
};
inline constexpr HeaderBytes DEFAULT_HEADER_VARIABLES[] = {
    {0x078,
     "\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\xc4\x40\x8c\xb5\x78\x1d\xaf\x15\xc4\x40\x8c\xb5\x78\x1d\xaf\x15\xc4"sv},
    {0x0be, "\x28\x40"sv},
    {0x0c6, "\x22\x40\xf9\x14\x62\xff\x5e\xda\x18\x40"sv},
    {0x0d6, "\x12\x40"sv},
    {0x0e6, "\x22\x40"sv},
    {0x0f0, "\xf0\x3f"sv},
    {0x0f8, "\xf0\x3f"sv},
    {0x12a, "\x01\x00\x01"sv},
    {0x130, "\x02"sv},
    {0x138, "\xf0\x3f\x9a\x99\x99\x99\x99\x99\xc9\x3f\x9a\x99\x99\x99\x99\x99\xa9\x3f\x00\x00\x0f"sv},
    {0x15c, "\xc1\xd9\x01\xe3\x70\x17\xf6\x3f\x02\x00\x04"sv},
    {0x17a, "\x9a\x99\x99\x99\x99\x99\xb9\x3f"sv},
    {0x192, "\x01\x00\x61\x63\x61\x64"sv},
    {0x1a9, "\xf0\x3f\x0a\xd7\xa3\x70\x3d\x0a\xc7\x3f"sv},
    {0x1b9, "\xb0\x3f\x52\xb8\x1e\x85\xeb\x51\xd8\x3f\x0a\xd7\xa3\x70\x3d\x0a\xc7\x3f"sv},
    {0x1db, "\x0a\xd7\xa3\x70\x3d\x0a\xc7\x3f\x0a\xd7\xa3\x70\x3d\x0a\xb7\x3f"sv},
    {0x1f5, "\x01\x01"sv},
    {0x24f, "\xf0\x3f"sv},
    {0x2e3, "\x01"sv},
    {0x317, "\x64"sv},
    {0x31c, "\x01\xff\x7f\x0e\x88\x25\x00\xfa\xfc\x08\x05\x0e\x88\x25\x00\xc8\x1a\x09\x05"sv},
    {0x333, "\xce\x1d"sv},
    {0x33b, "\xce\x1d\x00\x00\x01\x00\x01"sv},
    {0x3a2, "\x02\x01\x01"sv},
    {0x3c5, "\x66\x66\x66\x66\x66\x66\x39\x40"sv},
    {0x3d3, "\xf0\x3f\x08"sv},
    {0x3d9, "\x01"sv},
    {0x3ed, "\x01\x00"sv},
    {0x419, "\xf0\x3f"sv},
    {0x439, "\xf0\x3f"sv},
    {0x461, "\x49\x40"sv},
    {0x4f6, "\x06\x00\x06\x00\x06\x00\x06\x00\x06\x00"sv},
    {0x50c, "\x06\x00\x01\x00\xff\xff"sv},
    {0x51c, "\x01\x00\x05\x00\x01\x00"sv},
    {0x52c, "\xff\xff"sv},
    {0x537, "\x03\x00\x46"sv},
    {0x541, "\x1c\x00\x7e\xfd\x57\x42"sv},
    {0x54d, "\xf0\x3f"sv},
    {0x555, "\xf0\x3f"sv},
    {0x55d, "\xf0\x3f\x6d"sv},
    {0x5e5, "\xf0\x3f"sv},
    {0x605, "\xf0\x3f"sv},
    {0x625, "\xf0\x3f"sv},
    {0x62f, "\xff\xff\x01"sv},
    {0x637,
     "\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\x44\x40\x8c\xb5\x78\x1d\xaf\x15\xc4\x40\x8c\xb5\x78\x1d\xaf\x15\xc4\x40\x8c\xb5\x78\x1d\xaf\x15\xc4"sv},
    {0x67d, "\x28\x40"sv},
    {0x685, "\x22\x40"sv},
    {0x6a9, "\x10\x00\x0a\xd7\xa3\x70\x3d\x0a\xb7\x3f"sv},
};

}  // namespace lum::dwg_writer
