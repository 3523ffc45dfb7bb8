// The shell's names and texts that need no window: application title,
// module name and start-up error text.
#include "app/Shell.h"
#include "platform/posix/Locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Shell, ApplicationTitleFromExecutableName)
{
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"Demo.Test.exe", "Demo"},
        {"ALLCAPS.EXE", "Allcaps"},
        {"/usr/bin/prechod", "prechod"},
        {"./build/Prechod", "Prechod"},
        {"/opt/a.b/MixedCase", "Mixedcase"},   // dots of the directory do not count
        {"x", "x"},
        {"X.Y", "X"},
        {".hidden", ""},
        {"PŘECHOD.EXE", "Přechod"},            // letters beyond ASCII too
        {"Ústí", "Ústí"},                      // the first character stays as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::applicationTitle(c.path, platform::lowerCase), c.title) << c.path;
    // Without the system's tables, letters beyond ASCII stay as they are.
    EXPECT_EQ(app::applicationTitle("PŘECHOD.EXE"), "PŘechod");
}

TEST(Shell, ModuleNameIsTheFileNameAsItIs)
{
    EXPECT_EQ(app::moduleFileName("/usr/bin/prechod"), "prechod");
    EXPECT_EQ(app::moduleFileName("Demo.Test.exe"), "Demo.Test.exe");
    EXPECT_EQ(app::moduleFileName("/a.b/c/"), "");
}

TEST(Shell, StartupErrorText)
{
    struct Case {
        const char* kind;
        std::uint32_t address;
        const char* message;
        const char* text;
    };
    const Case cases[] = {
        {"EReadError", 0x1A2B, "Stream read error", "Exception EReadError in module prechod at 00001A2B.\nStream read error."},
        {"EResNotFound", 0xDEADBEEF, "Resource TFORM1 not found.",
            "Exception EResNotFound in module prechod at DEADBEEF.\nResource TFORM1 not found."},
        {"Exception", 0, "Stop!", "Exception Exception in module prechod at 00000000.\nStop!."},
        {"Exception", 0, "", "Exception Exception in module prechod at 00000000.\n."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::startupErrorText(c.kind, "prechod", c.address, c.message), c.text);
}

} // namespace
