// Writes rendered frames as PNG files when PRECHOD_DUMP_FRAMES names a
// folder, so that a person can look at what the scene draws.
#include "Story.h"

#include "tools/image/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DumpFrame, WritesFramesWhenAsked)
{
    const char* dir = std::getenv("PRECHOD_DUMP_FRAMES");
    if (!dir)
        GTEST_SKIP() << "PRECHOD_DUMP_FRAMES not set";
    testing_support::Story story;
    for (double t : {0.0, 2500.0, 10000.0, 15000.0, 20000.0, 21000.0, 22800.0, 28500.0, 30000.0, 32700.0, 33000.0, 34000.0}) {
        story.runUntil(t);
        std::string path = std::string(dir) + "/frame-" + std::to_string(static_cast<int>(t)) + ".png";
        ASSERT_TRUE(image::writePng(story.frame, path)) << path;
    }
}

} // namespace
