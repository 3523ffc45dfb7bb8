// The entry of libprechod-text.so (see TextModule.h): the only symbol the
// module exports.
#include "text/module/TextModule.h"
#include "text/system/TtfTextEngine.h"

extern "C" [[gnu::visibility("default")]] scene::TextEngine* prechod_make_text_engine(int interface)
{
    if (interface != text::textModuleInterface)
        return nullptr;
    return new text::TtfTextEngine();
}

// The entry has the type the program calls it through.
[[maybe_unused]] constexpr text::MakeTextEngine g_entryType = prechod_make_text_engine;
