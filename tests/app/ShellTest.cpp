// The shell's names and texts that need no window: application title,
// module name, start-up error text, and the names of the program's errors.
#include "app/Shell.h"
#include "base/Error.h"
#include "platform/posix/Locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
        EXPECT_EQ(app::applicationTitle(c.path, platform::posix::lowerCase), c.title) << c.path;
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

// Every kind of the program's errors, and the name a box gives it: the
// system's own name where it has one, none (a box says "Exception") for the
// rest. A kind that loses its name, or takes another's, shows here.
TEST(Shell, EachErrorKindHasTheNameTheSystemGivesIt)
{
    using base::ErrorKind;
    const std::vector<std::pair<ErrorKind, std::optional<std::string_view>>> cases{
        {ErrorKind::Read, "EReadError"},
        {ErrorKind::ResourceNotFound, "EResNotFound"},
        {ErrorKind::ClassNotFound, "EClassNotFound"},
        {ErrorKind::Component, "EComponentError"},
        {ErrorKind::InvalidGraphic, "EInvalidGraphic"},
        {ErrorKind::Font, "EFontError"},
        {ErrorKind::OutOfResources, "EOutOfResources"},
        {ErrorKind::Decode, std::nullopt},
        {ErrorKind::Write, std::nullopt},
        {ErrorKind::Usage, std::nullopt},
        {ErrorKind::NoDisplay, std::nullopt},
        {ErrorKind::System, std::nullopt},
        {ErrorKind::Internal, std::nullopt},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(app::errorClassName(kind), name) << static_cast<int>(kind);
}


} // namespace
