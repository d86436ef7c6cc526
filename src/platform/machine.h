// The emulated PC that the viewer runs on: one instance per run, owned by main() and passed by
// reference to everything that touches the screen, the keyboard, the mouse or the file system.
//
// The devices keep the interfaces of the real ones (port I/O and a 64 KiB video window for the
// VGA, key words and the shift byte for the BIOS keyboard, mickeys for the mouse driver, DOS-like
// file and directory services), so the screen driver above them is written as for the hardware.
// A Backend (SDL window or input script) presents the picture and feeds the input queues.
#pragma once

#include "platform/backend.h"
#include "platform/bios_keyboard.h"
#include "platform/dos.h"
#include "platform/fpu.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

namespace lum::platform {

struct Machine {
    explicit Machine(Backend& backend_)
        : backend(backend_), vga(backend_), keyboard(backend_), mouse(backend_), dos(backend_) {}
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Backend& backend;
    Vga vga;
    BiosKeyboard keyboard;
    MouseDriver mouse;
    Dos dos;
    FpuControl fpu;
};

}  // namespace lum::platform
