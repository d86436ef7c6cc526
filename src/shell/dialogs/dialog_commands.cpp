// The commands that only show a dialog: the SHX font directory, the about box and the help
// window. None needs a drawing and none leaves a follow-up.
#include "shell/shell.h"
#include "ui/about_box.h"
#include "ui/font_directory_prompt.h"
#include "ui/help_viewer.h"

namespace lum::shell {

// The new directory serves the next drawing opened; the one shown keeps its fonts.
void Shell::cmdFontDirectory() {
    settings.setFontDirectory(ui::promptFontDirectory(ui, machine.dos, settings.fontDirectoryText()));
}

void Shell::cmdAbout() { ui::showAboutBox(ui); }

void Shell::cmdHelp() {
    if (ui::showHelp(ui, dataFilePath) == ui::HelpResult::FileMissing) endRun(ui::helpFileMissing(dataFilePath));
}

}  // namespace lum::shell
