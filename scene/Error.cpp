#include "scene/Error.h"

namespace scene {

using base::Error;
using base::ErrorKind;

void throwStreamReadError()
{
    throw Error(ErrorKind::Read, "Stream read error");
}

void throwInvalidBitmap()
{
    throw Error(ErrorKind::InvalidGraphic, "Bitmap image is not valid");
}

void throwReadError(const std::string& message)
{
    throw Error(ErrorKind::Read, message);
}

} // namespace scene
