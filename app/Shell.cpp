/*
 * Pure string functions that keep no state and call no window system. The title is derived in two
 * steps, first the file name and then its stem with the case lowered, while the error text is
 * assembled from parts the caller has already worked out.
 */
#include "app/Shell.h"

#include "base/Utf8.h"

#include <cstdio>

namespace app {

std::string moduleFileName(std::string_view executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    return std::string(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
}

char32_t asciiLowerCase(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

std::string applicationTitle(std::string_view executablePath, const std::function<char32_t(char32_t)>& lowerCase)
{
    const std::string name = moduleFileName(executablePath);
    // A view into `name`, which must therefore outlive the loop. Without a dot the whole name is
    // taken; ".demo" gives an empty title.
    const std::string_view stem = std::string_view(name).substr(0, name.find('.'));
    std::string title;
    std::size_t pos = 0;
    bool first = true;
    while (pos < stem.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = base::decodeUtf8(stem, pos);
        if (!c) {
            // A byte that does not decode is kept as it is, and still counts as the first
            // character.
            title += stem[pos++];
        } else if (first) {
            title += stem.substr(start, pos - start);
        } else {
            base::appendUtf8(title, lowerCase ? lowerCase(*c) : asciiLowerCase(*c));
        }
        first = false;
    }
    return title;
}

std::optional<std::string_view> errorClassName(base::ErrorKind kind)
{
    using base::ErrorKind;
    // With no default label, a compiler can warn about a kind missing from the list.
    switch (kind) {
    case ErrorKind::Read:
        return "EReadError";
    case ErrorKind::ResourceNotFound:
        return "EResNotFound";
    case ErrorKind::ClassNotFound:
        return "EClassNotFound";
    case ErrorKind::Component:
        return "EComponentError";
    case ErrorKind::InvalidGraphic:
        return "EInvalidGraphic";
    case ErrorKind::Font:
        return "EFontError";
    case ErrorKind::OutOfResources:
        return "EOutOfResources";
    case ErrorKind::Decode:
    case ErrorKind::Write:
    case ErrorKind::Usage:
    case ErrorKind::NoDisplay:
    case ErrorKind::System:
    case ErrorKind::Internal:
        break;
    }
    return std::nullopt;
}

std::string startupErrorText(std::string_view kind, std::string_view module, std::uint32_t address,
    std::string_view message)
{
    // Eight digits and the terminator: 0x1A2B becomes "00001A2B".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(address));
    std::string text = "Exception ";
    text.append(kind).append(" in module ").append(module).append(" at ").append(hex).append(".\n");
    text.append(message);
    // Emptiness is tested first because back() needs a character; an empty message leaves a lone
    // "." on the second line.
    if (message.empty() || message.back() != '.')
        text += '.';
    return text;
}

} // namespace app
