// The 98-byte list file header: every field at its offset, and back.
#include <gtest/gtest.h>

#include <cstring>

#include "display_list/list_header.h"

namespace lum::display_list {
namespace {

ListHeader distinctHeader() {
    ListHeader h;
    h.blockCount = 0x0102;
    h.layerCount = -2;
    h.blockNamesSize = 0xF304;  // sizes past 32767 stay unsigned
    h.layerNamesSize = 0x8506;
    h.fontCount = 7;
    h.directoryOffset = 0x08090A0B;
    h.extentsMin = {-1.5, 2.25, -3.125};
    h.extentsMax = {1e6, -2e-3, 3.0};
    for (size_t i = 0; i < h.reserved.size(); ++i) h.reserved[i] = uint8_t(0xA0 + i);
    h.mviewTableOffset = 0x0C0D0E0F;
    h.layerFlagsOffset = 0x10111213;
    h.mviewCount = 3;
    h.mviewWords = 1024;
    return h;
}

TEST(ListHeader, EveryFieldAtItsOffsetLittleEndian) {
    const ListHeader h = distinctHeader();
    const auto b = encodeListHeader(h);
    static_assert(b.size() == 98);
    EXPECT_EQ(loadI16(&b[0]), h.blockCount);
    EXPECT_EQ(loadI16(&b[2]), h.layerCount);
    EXPECT_EQ(loadU16(&b[4]), h.blockNamesSize);
    EXPECT_EQ(loadU16(&b[6]), h.layerNamesSize);
    EXPECT_EQ(loadI16(&b[8]), h.fontCount);
    EXPECT_EQ(b[10], 0x0B);
    EXPECT_EQ(b[13], 0x08);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loadF64(&b[14 + 8 * i]), h.extentsMin[size_t(i)]) << i;
        EXPECT_EQ(loadF64(&b[38 + 8 * i]), h.extentsMax[size_t(i)]) << i;
    }
    EXPECT_EQ(std::memcmp(&b[62], h.reserved.data(), 24), 0);
    EXPECT_EQ(loadI32(&b[86]), h.mviewTableOffset);
    EXPECT_EQ(loadI32(&b[90]), h.layerFlagsOffset);
    EXPECT_EQ(loadI16(&b[94]), h.mviewCount);
    EXPECT_EQ(loadI16(&b[96]), h.mviewWords);

    ListHeader back;
    ASSERT_TRUE(decodeListHeader(b, back));
    EXPECT_EQ(encodeListHeader(back), b);
    EXPECT_EQ(back.extentsMin, h.extentsMin);
    EXPECT_EQ(back.reserved, h.reserved);
    EXPECT_EQ(back.mviewWords, h.mviewWords);
}

TEST(ListHeader, FewerThan98BytesLeaveTheHeaderAsItWas) {
    const auto b = encodeListHeader(distinctHeader());
    ListHeader h;
    h.blockCount = 42;
    EXPECT_FALSE(decodeListHeader(std::span<const uint8_t>(b.data(), 97), h));
    EXPECT_EQ(h.blockCount, 42);
    EXPECT_EQ(h.directoryOffset, 0);
}

}  // namespace
}  // namespace lum::display_list
