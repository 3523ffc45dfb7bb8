#pragma once

#include "base/Error.h"

#include <string>

namespace scene {

// The stock errors with their system texts.
[[noreturn]] void throwStreamReadError();     // "Stream read error"
[[noreturn]] void throwInvalidBitmap();       // "Bitmap image is not valid"
// A mistake in a scene description, an error of kind Read with the given text.
[[noreturn]] void throwReadError(const std::string& message);

} // namespace scene
