#include "program/web/WebProgram.h"

#include "platform/posix/Locale.h"
#include "program/Prechod.h"

#include <memory>
#include <utility>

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
    });
}

} // namespace program
