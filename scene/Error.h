#pragma once

#include <stdexcept>
#include <string>

namespace scene {

// An error of the program, named by its kind the way the error box shows it
// ("EReadError", "EInvalidGraphic", ...). The address is where it was raised.
class Error : public std::runtime_error {
public:
    Error(std::string kind, const std::string& message);

    const std::string& kind() const { return m_kind; }
    const void* address() const { return m_address; }

private:
    std::string m_kind;
    const void* m_address;
};

// The stock errors with their system texts.
[[noreturn]] void throwStreamReadError();     // "Stream read error"
[[noreturn]] void throwInvalidBitmap();       // "Bitmap image is not valid"
// A mistake in a scene description, an "EReadError" with the given text.
[[noreturn]] void throwReadError(const std::string& message);

} // namespace scene
