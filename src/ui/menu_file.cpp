// The lum.mnu parser. It builds the menu block as the menu engine draws it: the bar in bytes
// 0-79 and, from byte 88, one Box per menu (8-byte box header, the item texts each from
// its first space and ended by LF, a NUL, then the item codes). Every limit is checked before
// a byte is written, so no menu file can write beyond the block or draw beyond the screen.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/ui.h"

namespace lum::ui {

namespace {

constexpr size_t MAX_MENU_FILE_BYTES = 1 << 20;
constexpr int LAST_BOX_COLUMN = 78;  // frame and saved area need the column after the box

// Lines of a file read in text mode: CR LF arrives as LF.
class LineReader {
public:
    explicit LineReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // The next line without its line end; false at the end of the file. ended tells whether
    // the line had a line end.
    bool next(std::string& line, bool& ended) {
        if (pos_ >= bytes_.size()) return false;
        line.clear();
        ended = false;
        while (pos_ < bytes_.size()) {
            const uint8_t c = bytes_[pos_++];
            if (c == '\n') {
                ended = true;
                break;
            }
            if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') continue;
            line.push_back(char(c));
        }
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// The item code: leading tabs and blanks skipped, an optional sign, digits up to the first
// non-digit; the low byte of the number.
uint8_t itemCodeOf(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    uint32_t value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') value = value * 10 + uint32_t(line[i++] - '0');
    return uint8_t(negative ? 0u - value : value);
}

}  // namespace

std::optional<MenuBlock> parseMenuFile(std::span<const uint8_t> file) {
    if (std::find(file.begin(), file.end(), uint8_t(0)) != file.end()) return std::nullopt;
    LineReader reader(file);
    std::string line;
    bool ended = false;

    // Line 1: the titles.
    if (!reader.next(line, ended) || !ended) return std::nullopt;
    if (line.size() > size_t(MAX_TITLE_LINE_CHARS)) return std::nullopt;
    MenuBlock menu;
    menu.barText = "  " + line + " ";
    std::vector<uint16_t> menuSpaces;
    for (size_t col = 1; col < menu.barText.size(); ++col)
        if (menu.barText[col] == ' ') menuSpaces.push_back(uint16_t(col));
    // The space after the last title starts a menu that never opens; every title needs a record.
    if (menuSpaces.size() > size_t(MAX_MENUS) + 1) return std::nullopt;

    std::vector<uint8_t> block(MENU_BLOCK_BYTES, uint8_t(' '));
    const size_t barChars = std::min(menu.barText.size(), size_t(BAR_COLUMNS));
    std::copy_n(menu.barText.begin(), barChars, block.begin());
    if (barChars < size_t(BAR_COLUMNS)) block[barChars] = 0;

    // Line 2: ignored.
    reader.next(line, ended);

    size_t write = MENU_RECORDS_OFFSET;
    const int menus = int(std::min(menuSpaces.size(), size_t(MAX_MENUS)));
    for (int i = 0; i < menus; ++i) {
        std::string texts;
        std::vector<uint8_t> codes;
        size_t width = 0;
        while (reader.next(line, ended) && !line.empty()) {
            const size_t space = line.find(' ');
            if (space == std::string::npos) break;
            if (codes.size() == size_t(MAX_MENU_ITEMS)) return std::nullopt;
            codes.push_back(itemCodeOf(line));
            const std::string_view text = std::string_view(line).substr(space);
            texts.append(text);
            texts.push_back('\n');
            width = std::max(width, text.size() + 1);
        }
        const int col = menuSpaces[size_t(i)];
        if (!codes.empty() && col + int(width) - 1 > LAST_BOX_COLUMN) return std::nullopt;
        const size_t recordBytes = BOX_HEADER_BYTES + texts.size() + 1 + codes.size();
        if (recordBytes > MENU_BLOCK_BYTES - write) return std::nullopt;

        const BoxHeader header{int8_t(col),
                               1,
                               uint8_t(width),
                               uint8_t(codes.size()),
                               MENU_NORMAL_BACKGROUND,
                               MENU_NORMAL_FOREGROUND,
                               MENU_HIGHLIGHT_BACKGROUND,
                               MENU_HIGHLIGHT_FOREGROUND};
        const std::span<uint8_t> record(block.data() + write, recordBytes);
        encodeBoxHeader(record, header);
        std::copy(texts.begin(), texts.end(), record.begin() + BOX_HEADER_BYTES);
        record[BOX_HEADER_BYTES + texts.size()] = 0;
        std::copy(codes.begin(), codes.end(), record.begin() + ptrdiff_t(BOX_HEADER_BYTES + texts.size() + 1));
        menu.offsets[size_t(i)] = uint16_t(write);
        menu.sizes[size_t(i)] = uint16_t(recordBytes);
        write += recordBytes;
    }
    menu.count = menus;
    block.resize(write);
    menu.bytes = std::move(block);
    return menu;
}

void loadMenuFile(Ui& ui, platform::File& file) {
    std::vector<uint8_t> bytes;
    const int64_t size = file.size();
    if (size > 0 && uint64_t(size) <= MAX_MENU_FILE_BYTES) {
        bytes.resize(size_t(size));
        file.seek(0);
        bytes.resize(file.read(bytes.data(), bytes.size()));
    }
    file.close();
    std::optional<MenuBlock> menu = parseMenuFile(bytes);
    if (!menu) throw platform::FatalExit{1, MENU_ERROR_MESSAGE};
    ui.menu = std::move(*menu);
}

void loadMenuFile(Ui& ui, platform::Dos& dos, const std::string& path) {
    platform::File file = dos.open(path, "rb");
    if (!file) throw platform::FatalExit{1, "File " + path + " not found"};
    loadMenuFile(ui, file);
}

}  // namespace lum::ui
