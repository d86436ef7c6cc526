// The BIOS keyboard and the mouse driver over the fake back end.
#include <gtest/gtest.h>

#include "platform/fake_backend.h"
#include "platform/key_words.h"
#include "platform/machine.h"

namespace lum::platform {
namespace {

TEST(BiosKeyboard, PeekReadAndTheShiftByteOfTheWaitingKey) {
    FakeBackend backend;
    Machine machine(backend);
    backend.setShiftFlags(0x40);  // Caps Lock
    EXPECT_FALSE(machine.keyboard.keyWaiting());
    EXPECT_EQ(machine.keyboard.shiftFlags(), 0x40);
    backend.pushKey(0x1312, SHIFT_CTRL);
    backend.pushKey(0x011B);
    EXPECT_EQ(machine.keyboard.shiftFlags(), SHIFT_CTRL);  // as it was when the key went down
    EXPECT_EQ(machine.keyboard.peekKey(), 0x1312);
    EXPECT_EQ(machine.keyboard.peekKey(), 0x1312);  // peeking leaves it
    EXPECT_EQ(machine.keyboard.readKey(), 0x1312);
    EXPECT_EQ(machine.keyboard.readKey(), 0x011B);
    EXPECT_EQ(machine.keyboard.shiftFlags(), 0x40);
    // Nothing left: the fake back end quits when the program waits, and readKey gives up.
    EXPECT_THROW(machine.keyboard.readKey(), QuitRequest);
}

TEST(BiosKeyboard, AWaitForAKeySleepsInTheBackEndAndEndsWhenTheKeyComes) {
    FakeBackend backend;
    backend.quitWhenIdle = false;
    Machine machine(backend);
    backend.onPoll = [](FakeBackend& b) {
        if (b.polls() == 5) b.pushKey(0x1C0D);
    };
    EXPECT_EQ(machine.keyboard.readKey(), 0x1C0D);
    EXPECT_EQ(backend.polls(), 5u);
    EXPECT_EQ(backend.waitingPolls(), 4u);  // every poll after the first found nothing before
}

TEST(MouseDriver, PresenceButtonsAndMotionSinceTheLastRead) {
    FakeBackend backend;
    Machine machine(backend);
    backend.pushMotion(7, 7);  // before the reset: cleared by it
    uint16_t buttons = 0;
    EXPECT_TRUE(machine.mouse.reset(buttons));
    EXPECT_EQ(buttons, 2);
    backend.pushMotion(3, -2);
    backend.pushMotion(1, 0);
    backend.setButtons(BUTTON_BOTH | 0x04);  // a middle button's bit is not reported
    int16_t dx = 0, dy = 0;
    EXPECT_EQ(machine.mouse.buttons(), BUTTON_BOTH);
    machine.mouse.readMotion(dx, dy);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, -2);
    machine.mouse.readMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    FakeBackend none;
    none.setMousePresent(false);
    Machine bare(none);
    EXPECT_FALSE(bare.mouse.reset(buttons));
    EXPECT_EQ(buttons, 0);
}

TEST(InputServices, EveryServiceEndsTheRunOnceTheBackEndQuits) {
    FakeBackend backend;
    Machine machine(backend);
    backend.requestQuit();
    int16_t dx = 0, dy = 0;
    uint16_t count = 0;
    EXPECT_THROW(machine.keyboard.keyWaiting(), QuitRequest);
    EXPECT_THROW(machine.keyboard.shiftFlags(), QuitRequest);
    EXPECT_THROW(machine.keyboard.readKey(), QuitRequest);
    EXPECT_THROW(machine.mouse.buttons(), QuitRequest);
    EXPECT_THROW(machine.mouse.readMotion(dx, dy), QuitRequest);
    EXPECT_THROW(machine.mouse.reset(count), QuitRequest);
}

TEST(FpuControl, MasksForTheRunAndRestoresTheStartState) {
    FpuControl fpu;
    std::feraiseexcept(FE_INEXACT);
    fpu.saveAndMaskExceptions();
    EXPECT_FALSE(std::fetestexcept(FE_INEXACT));  // held: the run starts clean
    volatile double zero = 0.0;
    volatile double inf = 1.0 / zero;  // masked: no trap
    EXPECT_GT(inf, 1e300);
    fpu.restore();
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace lum::platform
