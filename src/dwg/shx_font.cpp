#include "dwg/shx_font.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"

namespace lum::dwg {

namespace {

constexpr std::string_view SHAPES_ID = "AutoCAD-86 shapes 1.";

bool isShapeFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < SHAPES_ID.size() + 1) return false;
    if (std::memcmp(bytes.data(), SHAPES_ID.data(), SHAPES_ID.size()) != 0) return false;
    const uint8_t minor = bytes[SHAPES_ID.size()];
    return minor == '0' || minor == '1';
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Reads the whole file at path, or nothing when it cannot be opened, is empty or too large.
bool readFontFile(platform::Dos& dos, const std::string& path, std::vector<uint8_t>& bytes) {
    platform::File file = dos.open(path, "rb");
    if (!file) return false;
    const int64_t size = file.size();
    if (size <= 0 || size_t(size) > SHX_MAX_FILE_BYTES) return false;
    bytes.resize(size_t(size));
    if (!file.seek(0) || file.read(bytes.data(), bytes.size()) != bytes.size()) return false;
    return true;
}

// The host path of dir + name, matching the name without regard to case as DOS does.
std::string findFontPath(platform::Dos& dos, const std::string& path) {
    if (platform::File probe = dos.open(path, "rb")) return path;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find_first_of("*?") != std::string::npos) return path;
    for (const platform::DirEntry& entry : dos.findFiles(path, 0)) {
        if (entry.name.size() != name.size()) continue;
        if (std::equal(name.begin(), name.end(), entry.name.begin(),
                       [](char a, char b) { return upper(a) == upper(b); }))
            return dir + entry.name;
    }
    return path;
}

}  // namespace

std::unique_ptr<ShxFont> makeShxFont(std::span<const uint8_t> bytes, std::string_view upperName) {
    if (!isShapeFile(bytes) || bytes.size() > SHX_MAX_FILE_BYTES) return nullptr;
    if (bytes.size() < SHX_INDEX_OFFSET) return nullptr;
    const size_t count = loadU16(bytes.data() + SHX_COUNT_OFFSET);
    const size_t definitionsStart = SHX_INDEX_OFFSET + SHX_INDEX_ENTRY_BYTES * count;
    if (count == 0 || definitionsStart > bytes.size()) return nullptr;

    // Every definition must lie inside the file.
    size_t end = definitionsStart;
    for (size_t k = 0; k < count; ++k) {
        end += loadU16(bytes.data() + SHX_INDEX_OFFSET + 2 + SHX_INDEX_ENTRY_BYTES * k);
        if (end > bytes.size()) return nullptr;
    }
    const size_t length0 = loadU16(bytes.data() + SHX_INDEX_OFFSET + 2);
    if (length0 < 4) return nullptr;

    auto font = std::make_unique<ShxFont>();
    font->name = std::string(upperName);
    font->image.assign(bytes.begin(), bytes.end());
    font->image.push_back(0);
    uint8_t* image = font->image.data();

    const int8_t above = int8_t(image[definitionsStart + length0 - 4]);
    storeF32(image + SHX_ABOVE_OFFSET, float(above));

    // Definition k starts where k - 1 ends; its shape bytes start after its name. The fonts
    // this viewer is used with have empty names, so that is one byte in; a definition without a
    // NUL is entered one byte in as well.
    size_t start = definitionsStart + length0;
    for (size_t k = 1; k < count; ++k) {
        uint8_t* field = image + SHX_INDEX_OFFSET + 2 + SHX_INDEX_ENTRY_BYTES * k;
        const size_t length = loadU16(field);
        const uint8_t* def = image + start;
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(def, 0, length));
        const size_t bytesStart = nul ? size_t(nul - image) + 1 : start + std::min<size_t>(length, 1);
        storeU16(field, uint16_t(bytesStart));
        start += length;
    }

    if (upperName.size() < SHX_STORED_NAME_BYTES) {
        std::memcpy(image, upperName.data(), upperName.size());
        image[upperName.size()] = 0;
    }
    return font;
}

void loadShxFont(std::span<const uint8_t> nameField, int s, std::string_view directory, std::span<ShxFont*> fontTable,
                 platform::Dos& dos) {
    if (s < 0 || size_t(s) >= fontTable.size()) return;
    std::string name;
    for (size_t i = 0; i < std::min(nameField.size(), STYLE_FONT_NAME_CHARS) && nameField[i] != 0; ++i)
        name.push_back(upper(char(nameField[i])));

    for (int j = 0; j < s; ++j) {
        if (fontTable[j] != nullptr && fontTable[j]->name == name) {
            fontTable[s] = fontTable[j];
            return;
        }
    }
    fontTable[s] = nullptr;
    if (name.empty()) return;

    std::string path = std::string(directory) + name;
    if (name.find(".SHX") == std::string::npos) path += ".SHX";
    std::vector<uint8_t> bytes;
    if (!readFontFile(dos, findFontPath(dos, path), bytes)) return;
    fontTable[s] = makeShxFont(bytes, name).release();
}

void releaseFontTable(std::span<ShxFont*> fontTable) {
    for (size_t i = 0; i < fontTable.size(); ++i) {
        ShxFont* font = fontTable[i];
        if (font == nullptr) continue;
        for (size_t j = i; j < fontTable.size(); ++j)
            if (fontTable[j] == font) fontTable[j] = nullptr;
        delete font;
    }
}

FontHooks shxFontHooks(platform::Dos& dos) {
    FontHooks hooks;
    hooks.context = &dos;
    hooks.load = [](void* context, std::span<const uint8_t> fontName, int style, std::string_view directory,
                    std::span<ShxFont*> fontTable) {
        loadShxFont(fontName, style, directory, fontTable, *static_cast<platform::Dos*>(context));
    };
    hooks.release = [](void*, std::span<ShxFont*> fontTable) { releaseFontTable(fontTable); };
    return hooks;
}

std::string defaultFontDirectory(std::string_view programPath) {
    const size_t slash = programPath.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? std::string_view()
                                                                 : programPath.substr(0, slash + 1);
    return std::string(dir) + "fonts/";
}

}  // namespace lum::dwg
