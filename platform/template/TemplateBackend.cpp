/*
 * Stands in for a backend by throwing from everything. The constructor throws first, so no object
 * comes to exist and the other members are reached only once that throw is gone. Each of them then
 * hands its own name to notWritten(), which raises the error.
 */
#include "platform/template/TemplateBackend.h"

#include "base/Error.h"

#include <string>

namespace platform::template_ {

namespace {

// What an unwritten member raises: which one, and where its clause is.
[[noreturn]] void notWritten(const char* member)
{
    // For clock() the text begins "TemplateBackend::clock() is not written yet". As this never
    // returns, members with a result, even a reference, need no return statement after the call.
    throw base::Error(base::ErrorKind::Internal,
        std::string("TemplateBackend::") + member + " is not written yet (see its clause in app/Backend.h)");
}

} // namespace

TemplateBackend::TemplateBackend()
{
    throw app::BackendUnavailable("the template backend opens no window: copy platform/template/ and fill it in");
}

const app::Clock& TemplateBackend::clock() const
{
    notWritten("clock()");
}

int TemplateBackend::pixelsPerInch()
{
    notWritten("pixelsPerInch()");
}

bool TemplateBackend::terminationRequested()
{
    notWritten("terminationRequested()");
}

void TemplateBackend::createWindow(const app::WindowRequest&)
{
    notWritten("createWindow()");
}

void TemplateBackend::showWindow()
{
    notWritten("showWindow()");
}

void TemplateBackend::hideWindow()
{
    notWritten("hideWindow()");
}

void TemplateBackend::destroyWindow()
{
    notWritten("destroyWindow()");
}

app::WindowEvents TemplateBackend::pollEvents()
{
    notWritten("pollEvents()");
}

void TemplateBackend::waitUntil(std::optional<app::Time>)
{
    notWritten("waitUntil()");
}

void TemplateBackend::present(const scene::FrameBuffer&, const scene::Region&)
{
    notWritten("present()");
}

void TemplateBackend::showError(const std::string&, const std::string&)
{
    notWritten("showError()");
}

} // namespace platform::template_
