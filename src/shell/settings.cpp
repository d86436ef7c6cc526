#include "shell/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/dos.h"
#include "shell/host_path.h"

namespace lum::shell {
namespace {

constexpr size_t RECENT_OFFSET = 70;
constexpr size_t RECENT_ENTRY_BYTES = 326;
static_assert(RECENT_OFFSET + RECENT_FILE_COUNT * RECENT_ENTRY_BYTES == SETTINGS_BYTES);

template <size_t N>
std::string_view textOf(const std::array<char, N>& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), size_t(end - field.begin())};
}

template <size_t N>
void setText(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

}  // namespace

std::string_view RecentFileEntry::directoryText() const { return textOf(directory); }
std::string_view RecentFileEntry::nameText() const { return textOf(name); }
std::string_view SettingsBlock::fontDirectoryText() const { return textOf(fontDirectory); }
void SettingsBlock::setFontDirectory(std::string_view directory) { setText(fontDirectory, directory); }

std::array<uint8_t, SETTINGS_BYTES> encodeSettings(const SettingsBlock& block) {
    std::array<uint8_t, SETTINGS_BYTES> b{};
    storeI16(&b[0], block.backgroundColour);
    b[2] = block.swapBlackWhite;
    b[3] = block.rasterFontChoice;
    b[4] = block.shxTextOn;
    std::memcpy(&b[5], block.fontDirectory.data(), FONT_DIRECTORY_BYTES);
    for (size_t i = 0; i < RECENT_FILE_COUNT; ++i) {
        uint8_t* e = &b[RECENT_OFFSET + i * RECENT_ENTRY_BYTES];
        const RecentFileEntry& entry = block.recentFiles[i];
        storeI16(e, entry.drive);
        std::memcpy(e + 2, entry.directory.data(), RECENT_DIRECTORY_BYTES);
        std::memcpy(e + 262, entry.name.data(), RECENT_NAME_BYTES);
    }
    return b;
}

SettingsBlock decodeSettings(std::string_view bytes, SettingsBlock defaults) {
    // Overlay the bytes present on the image of the defaults, then read the fields back.
    std::array<uint8_t, SETTINGS_BYTES> b = encodeSettings(defaults);
    std::memcpy(b.data(), bytes.data(), std::min(bytes.size(), SETTINGS_BYTES));
    SettingsBlock block;
    block.backgroundColour = loadI16(&b[0]);
    block.swapBlackWhite = b[2];
    block.rasterFontChoice = b[3];
    block.shxTextOn = b[4];
    std::memcpy(block.fontDirectory.data(), &b[5], FONT_DIRECTORY_BYTES);
    block.fontDirectory.back() = '\0';
    for (size_t i = 0; i < RECENT_FILE_COUNT; ++i) {
        const uint8_t* e = &b[RECENT_OFFSET + i * RECENT_ENTRY_BYTES];
        RecentFileEntry& entry = block.recentFiles[i];
        entry.drive = loadI16(e);
        std::memcpy(entry.directory.data(), e + 2, RECENT_DIRECTORY_BYTES);
        std::memcpy(entry.name.data(), e + 262, RECENT_NAME_BYTES);
        entry.directory.back() = '\0';
        entry.name.back() = '\0';
    }
    return block;
}

namespace {

// One byte more than the block: a longer file is told from one of exactly the block's size.
constexpr size_t READ_BYTES = SETTINGS_BYTES + 1;

}  // namespace

StoredSettings readSettings(platform::Dos& dos, const std::string& path, SettingsBlock& block,
                            std::string_view defaultFontDirectory) {
    using State = StoredSettings::State;
    block = SettingsBlock{};
    block.setFontDirectory(defaultFontDirectory);
    StoredSettings stored;
    auto unreadable = [&stored](int failure) {
        stored.state = State::Unreadable;
        stored.reason = std::strerror(failure != 0 ? failure : EIO);
        return stored;
    };
    switch (dos.kindOf(path)) {
        case platform::FileKind::Missing:
        case platform::FileKind::Special: return stored;
        case platform::FileKind::Unreachable: return unreadable(errno);
        case platform::FileKind::Regular: break;
    }
    platform::File file = dos.open(path, "rb");
    if (!file) return unreadable(errno);
    std::vector<char> bytes(READ_BYTES);
    const size_t got = file.read(bytes.data(), bytes.size());
    if (file.failed()) return unreadable(errno);
    block = decodeSettings(std::string_view(bytes.data(), got));
    stored.state = State::Read;
    return stored;
}

bool settingsNeedWriting(platform::Dos& dos, const std::string& path, const StoredSettings& stored,
                         const SettingsBlock& block) {
    if (stored.state == StoredSettings::State::Unreadable) return false;
    if (dos.kindOf(path) != platform::FileKind::Regular) return true;
    platform::File file = dos.open(path, "rb");
    std::vector<char> bytes(READ_BYTES);
    const size_t got = file.read(bytes.data(), bytes.size());
    const auto image = encodeSettings(block);
    return file.failed() || got != SETTINGS_BYTES || std::memcmp(bytes.data(), image.data(), SETTINGS_BYTES) != 0;
}

std::optional<std::string> writeSettings(platform::Dos& dos, const std::string& path, const SettingsBlock& block) {
    const auto bytes = encodeSettings(block);
    return dos.replaceFile(path, bytes);
}

void rememberRecentFile(SettingsBlock& block, const RecentFileEntry& entry) {
    if (!entry.used()) return;
    auto& list = block.recentFiles;
    if (!list[0].used()) {
        list[0] = entry;
        return;
    }
    size_t found = RECENT_FILE_COUNT;
    for (size_t i = 0; i < RECENT_FILE_COUNT; ++i) {
        if (list[i].name == entry.name && list[i].directory == entry.directory) {
            found = i;
            break;
        }
    }
    if (found == 0) return;
    const size_t last = found == RECENT_FILE_COUNT ? RECENT_FILE_COUNT - 1 : found;
    for (size_t i = last; i > 0; --i) list[i] = list[i - 1];
    list[0] = entry;
}

RecentFileEntry makeRecentFileEntry(std::string_view cwd, std::string_view openPath) {
    RecentFileEntry entry;
    std::string directory = "C:" + std::string(cwd);
    std::string name(openPath);
    if (openPath.size() >= RECENT_NAME_BYTES) {
        // Too long for the name field: keep the drawing's own directory and its file name.
        SplitPath split = splitHostPath(absoluteHostPath(cwd, openPath));
        directory = "C:" + split.directory;
        name = std::move(split.name);
    }
    // A cut field would name another file or a directory that does not exist: such a path
    // gives an unused entry, which is not remembered.
    if (directory.size() >= RECENT_DIRECTORY_BYTES || name.size() >= RECENT_NAME_BYTES) return entry;
    entry.drive = 3;  // C:, the one drive, standing for the root
    setText(entry.directory, directory);
    setText(entry.name, name);
    return entry;
}

}  // namespace lum::shell
