// Each folder's error is one of the program's own family.
#include "app/Backend.h"
#include "base/Error.h"
#include "codec/DecodeError.h"
#include "platform/headless/HeadlessBackend.h"
#include "scene/Error.h"
#include "tools/image/WriteError.h"
#include "tools/replay/Options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each folder's error is one of the family: caught as base::Error, with its
// kind and its text, and raised where it was thrown.
TEST(ErrorFamily, EveryErrorOfTheProgramIsABaseError)
{
    // The error is raised through a callable, so that the throw happens inside the loop's try
    // block and each source keeps its own way of failing: a constructor, a helper that throws, or
    // a call on the headless backend.
    struct Case {
        const char* what;
        std::function<void()> raise;
        base::ErrorKind kind;
        const char* text;
    };
    const std::vector<Case> cases{
        {"decoding", [] { throw codec::DecodeError(codec::Fault::Truncated, "icon directory"); }, base::ErrorKind::Decode,
            "icon directory"},
        {"writing", [] { throw image::WriteError("No space left on device"); }, base::ErrorKind::Write,
            "No space left on device"},
        {"the command line", [] { throw replay::UsageError("unknown argument --x"); }, base::ErrorKind::Usage,
            "unknown argument --x"},
        {"no display", [] { throw app::BackendUnavailable("cannot open the X display"); }, base::ErrorKind::NoDisplay,
            "cannot open the X display"},
        {"a scene description", [] { scene::throwStreamReadError(); }, base::ErrorKind::Read, "Stream read error"},
        {"a picture", [] { scene::throwInvalidBitmap(); }, base::ErrorKind::InvalidGraphic, "Bitmap image is not valid"},
        {"a wait with nothing due", [] { platform::headless::HeadlessBackend().waitUntil(std::nullopt); },
            base::ErrorKind::Internal, "headless loop waits with nothing due"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // An error outside the family does not match the catch below: it leaves the test body,
            // GoogleTest reports it, and the remaining cases do not run.
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            // what() has to be the bare text, with no prefix or kind added; EXPECT_STREQ compares
            // the characters and not the pointers.
            EXPECT_STREQ(e.what(), c.text);
            // The address has to be set even for errors thrown inside helpers, where the test does
            // not construct the object itself.
            EXPECT_NE(e.address(), nullptr);
        }
    }
}

} // namespace
