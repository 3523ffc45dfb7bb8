#include "base/Error.h"

#include <new>

namespace base {

namespace {

// Where the caller of the constructor is. WebAssembly has no code addresses
// of this kind (emscripten would abort for one): the box says 00000000 there.
#ifdef __EMSCRIPTEN__
#define PRECHOD_RAISED_AT() nullptr
#else
#define PRECHOD_RAISED_AT() __builtin_return_address(0)
#endif

} // namespace

Error::Error(ErrorKind kind, const std::string& message)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_address(PRECHOD_RAISED_AT())
{
}

std::string reasonOf(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "Out of memory";
    return e.what();
}

} // namespace base
