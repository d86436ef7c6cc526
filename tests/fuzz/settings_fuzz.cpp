// lum.ini: readSettings on a file holding the input, then what the viewer does with the block:
// the font directory and recent-file texts, the recent-file list rows, a new recent entry, and
// the block written back (encoding it and decoding the result must give the same bytes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/fake_backend.h"
#include "platform/machine.h"
#include "shell/dialogs/recent_files.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lum;
    fuzz::TempInputFile input(data, size, ".ini");
    platform::FakeBackend backend;
    platform::Machine machine(backend);
    shell::SettingsBlock block;
    shell::readSettings(machine.dos, input.path(), block, "fonts/");

    size_t length = block.fontDirectoryText().size();
    for (const shell::RecentFileEntry& entry : block.recentFiles)
        length += entry.directoryText().size() + entry.nameText().size();
    const ui::RecentFileList rows = ui::buildRecentFileList(shell::recentFilePaths(block));
    if (rows.count < 0 || rows.rows.size() != size_t(rows.count) * size_t(rows.width)) __builtin_trap();

    shell::rememberRecentFile(block, shell::makeRecentFileEntry("/work/drawings", "plan.dwg"));
    block.setFontDirectory(std::string(block.fontDirectoryText()) + "x");
    const auto bytes = shell::encodeSettings(block);
    const auto again = shell::encodeSettings(
        shell::decodeSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    if (bytes != again) __builtin_trap();
    (void)length;
    return 0;
}
