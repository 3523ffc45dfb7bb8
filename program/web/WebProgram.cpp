#include "program/web/WebProgram.h"

#include "platform/posix/Locale.h"
#include "program/Prechod.h"

#include <memory>
#include <utility>

namespace program {

app::Program webProgram(std::function<void(platform::WebBackend& backend)> opened)
{
    return prechodProgram({
        .openBackend =
            [opened = std::move(opened)] {
                platform::WebBackend::mark("backend");
                auto made = std::make_unique<platform::WebBackend>();
                if (opened)
                    opened(*made);
                return made;
            },
        .lowerCase = platform::lowerCase,
    });
}

} // namespace program
