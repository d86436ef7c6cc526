#include "shell/view_copies.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/file.h"
#include "render/recording_sink.h"
#include "render/renderer.h"

namespace lum::shell {
namespace {

TEST(ViewCopies, RestoreBringsBackFieldsFilePositionAndColours) {
    platform::File file(std::tmpfile());
    ASSERT_TRUE(file);
    const char bytes[64] = {};
    ASSERT_EQ(file.write(bytes, sizeof bytes), sizeof bytes);
    ASSERT_TRUE(file.seek(40));

    render::RecordingSink sink;
    render::Renderer renderer(sink);
    DrawingView current;
    current.listFile = &file;
    current.background = 0;
    current.swapBlackWhite = 1;
    current.colourMode = render::ColourMode::Nesting;
    current.scale = 2.5f;
    DrawingView saved;
    saveView(saved, current);
    EXPECT_EQ(saved.savedListPos, 40);
    EXPECT_EQ(saved.listFile, &file) << "copies share the drawing's file";

    // Drawing moves the file on and commands change the view and the colours.
    ASSERT_TRUE(file.seek(10));
    current.colourMode = render::ColourMode::Entities;
    current.background = 8;
    current.scale = 7.0f;
    render::setColourScheme(renderer, 0, 8);
    const auto coloursOf8 = renderer.aciToScreen;
    render::setColourScheme(renderer, 1, 0);
    const auto coloursOfSaved = renderer.aciToScreen;
    render::setColourScheme(renderer, 0, 8);

    restoreView(current, saved, renderer);
    EXPECT_EQ(file.tell(), 40);
    EXPECT_EQ(current.colourMode, render::ColourMode::Nesting);
    EXPECT_EQ(current.background, 0);
    EXPECT_EQ(current.scale, 2.5f);
    EXPECT_EQ(renderer.aciToScreen, coloursOfSaved);
    EXPECT_NE(renderer.aciToScreen, coloursOf8);
}

TEST(ViewCopies, SaveWithoutDrawingNotesPositionZero) {
    DrawingView current;
    current.savedListPos = 99;
    DrawingView saved;
    saveView(saved, current);
    EXPECT_EQ(saved.savedListPos, 0);
}

}  // namespace
}  // namespace lum::shell
