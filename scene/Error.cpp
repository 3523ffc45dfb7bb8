#include "scene/Error.h"

namespace scene {

Error::Error(std::string kind, const std::string& message)
    : std::runtime_error(message)
    , m_kind(std::move(kind))
    , m_address(__builtin_return_address(0))
{
}

void throwStreamReadError()
{
    throw Error("EReadError", "Stream read error");
}

void throwInvalidBitmap()
{
    throw Error("EInvalidGraphic", "Bitmap image is not valid");
}

void throwReadError(const std::string& message)
{
    throw Error("EReadError", message);
}

} // namespace scene
