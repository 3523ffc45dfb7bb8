#include "program/web/WebProgram.h"

#include "platform/posix/Locale.h"
#include "program/Prechod.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <utility>

// The page's console, at the level a page's errors are written at.
EM_JS(void, prechod_console_error, (const char* report), { console.error(UTF8ToString(report)); });

namespace program {

app::Program webProgram(std::function<void(platform::web::WebBackend& backend)> opened)
{
    return prechodProgram({
        .openBackend =
            [opened = std::move(opened)] {
                platform::web::WebBackend::mark("backend");
                auto made = std::make_unique<platform::web::WebBackend>();
                if (opened)
                    opened(*made);
                return made;
            },
        .lowerCase = platform::posix::lowerCase,
        // The console keeps each box's text whole, as stderr does on a
        // desktop: for the developer's tools, and for a box clicked away.
        .echo = [](const std::string& report) { prechod_console_error(report.c_str()); },
    });
}

} // namespace program
