#include "scene/DescriptionValue.h"

#include "scene/Error.h"
#include "scene/Limits.h"

#include <climits>
#include <cstdint>

namespace scene::description {

void invalidValue()
{
    throwReadError("Invalid property value");
}

// The stored number, if it lies within [min, max]; anything else (another
// kind of value, or a number beyond the range, those beyond 64 bits
// included) is "Invalid property value".
std::int64_t asInteger(const Value& v, std::int64_t min, std::int64_t max)
{
    if (v.kind != Value::Kind::Integer || v.integer < min || v.integer > max)
        invalidValue();
    return v.integer;
}

std::int32_t asInt32(const Value& v)
{
    return static_cast<std::int32_t>(asInteger(v, INT32_MIN, INT32_MAX));
}

std::int32_t asFontHeight(const Value& v)
{
    return static_cast<std::int32_t>(asInteger(v, -kMaxFontHeight, kMaxFontHeight));
}

bool asBool(const Value& v)
{
    if (v.kind == Value::Kind::Ident && v.text == "True")
        return true;
    if (v.kind == Value::Kind::Ident && v.text == "False")
        return false;
    invalidValue();
}

TColor asColor(const Value& v)
{
    if (v.kind == Value::Kind::Ident) {
        const auto color = colorByName(v.text);
        if (!color)
            invalidValue();
        return *color;
    }
    // Negative numbers stand for the same 32 bits as their unsigned value.
    return static_cast<TColor>(asInteger(v, INT32_MIN, UINT32_MAX));
}

const std::string& asString(const Value& v)
{
    if (v.kind != Value::Kind::String)
        invalidValue();
    return v.text;
}

int asCharset(const Value& v)
{
    if (v.kind == Value::Kind::Ident && v.text == "DEFAULT_CHARSET")
        return 1;
    if (v.kind == Value::Kind::Ident && v.text == "ANSI_CHARSET")
        return 0;
    if (v.kind == Value::Kind::Ident && v.text == "EASTEUROPE_CHARSET")
        return 238;
    return static_cast<int>(asInteger(v, 0, 255));
}

void applyFontStyle(TFont& font, const Value& v)
{
    if (v.kind != Value::Kind::Set)
        invalidValue();
    TFont f = font;
    f.Bold = f.Italic = f.Underline = f.StrikeOut = false;
    for (const std::string& item : v.items) {
        if (item == "fsBold")
            f.Bold = true;
        else if (item == "fsItalic")
            f.Italic = true;
        else if (item == "fsUnderline")
            f.Underline = true;
        else if (item == "fsStrikeOut")
            f.StrikeOut = true;
        else
            invalidValue();
    }
    font = f;
}

// Applies a font property to `font`; false if `name` is no font property.
bool applyFontProperty(TFont& font, std::string_view name, const Value& v)
{
    if (name == "Font.Charset")
        font.Charset = asCharset(v);
    else if (name == "Font.Color")
        font.Color = asColor(v);
    else if (name == "Font.Height")
        font.Height = asFontHeight(v);
    else if (name == "Font.Name")
        font.Name = asString(v);
    else if (name == "Font.Style")
        applyFontStyle(font, v);
    else
        return false;
    return true;
}

} // namespace scene::description
