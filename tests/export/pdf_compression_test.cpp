// The programs that export ask zlib for its fastest level whatever level its caller names (cairo
// names its default): a stream begun by deflateInit at the best level compresses byte for byte
// as one begun at the fastest level does.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// The text compressed by a stream begun by deflateInit at `level`, or (direct) by deflateInit2.
std::vector<unsigned char> compressed(const std::string& text, int level, bool direct) {
    z_stream stream{};
    const int begun = direct ? deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                             : deflateInit(&stream, level);
    EXPECT_EQ(begun, Z_OK);
    std::vector<unsigned char> out(deflateBound(&stream, uLong(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(PdfCompression, CairosDeflateInitGetsTheFastestLevel) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i % 977 * 0.125) + " " + std::to_string(i % 613) + " l\n";
    const auto asked = compressed(text, Z_BEST_COMPRESSION, false);
    EXPECT_EQ(asked, compressed(text, Z_BEST_SPEED, true));
    // The levels differ on this text: the best one, asked for directly, makes a smaller stream.
    EXPECT_LT(compressed(text, Z_BEST_COMPRESSION, true).size(), asked.size());
}

}  // namespace
