// Stand-ins for the live text engine's module, for what the program does
// with one that is not right: built with PRECHOD_STAND_IN_ENTRY, a module
// whose entry refuses every interface (as a module of another build does);
// without it, a module that has no entry at all.
#include "scene/TextEngine.h"

#ifdef PRECHOD_STAND_IN_ENTRY
extern "C" [[gnu::visibility("default")]] scene::TextEngine* prechod_make_text_engine(int)
{
    return nullptr;
}
#else
extern "C" [[gnu::visibility("default")]] int prechod_text_stand_in()
{
    return 0;
}
#endif
