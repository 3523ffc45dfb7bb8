#include "base/Error.h"

namespace base {

Error::Error(ErrorKind kind, const std::string& message)
    : std::runtime_error(message)
    , m_kind(kind)
    , m_address(__builtin_return_address(0))
{
}

} // namespace base
