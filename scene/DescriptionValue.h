#pragma once

#include "scene/Label.h"
#include "scene/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scene::description {

// One stored value of the description.
struct Value {
    enum class Kind { Integer, Ident, String, Set, Binary, File } kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;               // Ident, String, File
    std::vector<std::string> items; // Set
    std::vector<std::uint8_t> bytes; // Binary
};

// Conversions of a stored value to what a property holds. Any other kind
// of value, or a number beyond the property's range, is the read error
// "Invalid property value".
[[noreturn]] void invalidValue();

// The stored number, if it lies within [min, max].
std::int64_t asInteger(const Value& v, std::int64_t min, std::int64_t max);
std::int32_t asInt32(const Value& v);
std::int32_t asFontHeight(const Value& v);
bool asBool(const Value& v);
// A colour's name, or a number whose 32 bits are the colour.
TColor asColor(const Value& v);
const std::string& asString(const Value& v);
int asCharset(const Value& v);

// Applies a font property to `font`; false if `name` is no font property.
bool applyFontProperty(TFont& font, std::string_view name, const Value& v);

} // namespace scene::description
