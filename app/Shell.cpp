#include "app/Shell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#ifndef _WIN32
#include <locale.h>
#else
// The system's own lower case for one UTF-16 unit (user32), declared here so
// that this layer includes no system headers.
extern "C" __declspec(dllimport) wchar_t* __stdcall CharLowerW(wchar_t* text);
#endif

namespace app {

namespace {

// Decodes one UTF-8 sequence at `pos`; nothing for a malformed one, which
// is then kept byte for byte.
std::optional<char32_t> decodeUtf8(std::string_view s, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > s.size())
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Lower case by the Unicode tables of the C library's UTF-8 locale, so that
// a name such as "PŘECHOD" becomes "Přechod"; plain ASCII where that locale
// is missing. The program's own locale is left alone.
char32_t toLower(char32_t c)
{
#ifdef _WIN32
    // On Windows the title is lower-cased as the system lower-cases names
    // (a character in the pointer's low word means that one character).
    if (c <= 0xFFFF)
        return static_cast<char32_t>(
            reinterpret_cast<std::uintptr_t>(CharLowerW(reinterpret_cast<wchar_t*>(static_cast<std::uintptr_t>(c)))) & 0xFFFF);
    return c;
#else
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 && c <= static_cast<char32_t>(WCHAR_MAX))
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
#endif
}

} // namespace

std::string moduleFileName(std::string_view executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    return std::string(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
}

std::string applicationTitle(std::string_view executablePath)
{
    const std::string name = moduleFileName(executablePath);
    const std::string_view stem = std::string_view(name).substr(0, name.find('.'));
    std::string title;
    std::size_t pos = 0;
    bool first = true;
    while (pos < stem.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = decodeUtf8(stem, pos);
        if (!c) {
            title += stem[pos++];
        } else if (first) {
            title += stem.substr(start, pos - start);
        } else {
            appendUtf8(title, toLower(*c));
        }
        first = false;
    }
    return title;
}

std::string startupErrorText(std::string_view kind, std::string_view module, std::uint32_t address,
    std::string_view message)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(address));
    std::string text = "Exception ";
    text.append(kind).append(" in module ").append(module).append(" at ").append(hex).append(".\n");
    text.append(message);
    if (message.empty() || message.back() != '.')
        text += '.';
    return text;
}

std::optional<int> parsePixelsPerInch(std::string_view value)
{
    const std::string text(value);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double dpi = std::strtod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(dpi) || dpi < 1 || dpi > 10000)
        return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

} // namespace app
