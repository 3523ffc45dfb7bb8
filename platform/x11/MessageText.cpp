#include "platform/x11/MessageText.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace platform::x11 {

namespace {

// The font SDL's X11 message box asks for, and the margin it leaves around
// its text, so that a wrapped line is as wide in the box as measured here.
constexpr const char* kBoxFont = "-*-*-*-*-*-*-*-120-*-*-*-*-*-*";
// The widest text the box gets: lines of about 90 characters read well,
// and a box of this width still leaves room on a 800-pixel screen.
constexpr int kReadableWidth = 640;
// What the box adds beside its text (its padding and frame), and what it
// keeps clear of the screen's edges.
constexpr int kScreenMargin = 80;

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest start of `word` (at least one character) no wider than
// `maxWidth`, cut between characters.
std::size_t fittingPrefix(std::string_view word, int maxWidth, const TextWidth& widthOf)
{
    std::size_t fits = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        if (end < word.size() && continuationByte(word[end]))
            continue;
        if (fits && widthOf(word.substr(0, end)) > maxWidth)
            break;
        fits = end;
    }
    return fits;
}

void wrapLine(std::string_view line, int maxWidth, const TextWidth& widthOf, std::string& out)
{
    std::string current;
    bool open = false; // current is a line begun, maybe still empty
    const auto flush = [&] {
        out += current;
        out += '\n';
        current.clear();
    };
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        std::string_view word = line.substr(at, space - at);
        at = space + 1;
        if (open && widthOf(current + ' ' + std::string(word)) <= maxWidth) {
            current += ' ';
            current += word;
            continue;
        }
        if (open)
            flush();
        while (widthOf(word) > maxWidth) {
            const std::size_t cut = fittingPrefix(word, maxWidth, widthOf);
            if (cut == word.size())
                break; // one character wider than the line: it stands alone
            current = word.substr(0, cut);
            flush();
            word.remove_prefix(cut);
        }
        current = word;
        open = true;
    }
    out += current;
}

} // namespace

std::string wrapLines(std::string_view text, int maxWidth, const TextWidth& widthOf)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        wrapLine(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at), maxWidth, widthOf,
            out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        at = end + 1;
    }
}

std::string wrapForMessageBox(const std::string& text)
{
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return text;
    char** missing = nullptr;
    int missingCount = 0;
    char* defaultString = nullptr;
    XFontSet font = XCreateFontSet(display.get(), kBoxFont, &missing, &missingCount, &defaultString);
    if (missing)
        XFreeStringList(missing);
    const int screenWidth = DisplayWidth(display.get(), DefaultScreen(display.get()));
    const int maxWidth = std::max(100, std::min(kReadableWidth, screenWidth - 2 * kScreenMargin));
    TextWidth widthOf;
    if (font) {
        widthOf = [font](std::string_view line) {
            XRectangle ink{}, logical{};
            Xutf8TextExtents(font, line.data(), static_cast<int>(line.size()), &ink, &logical);
            return static_cast<int>(logical.width);
        };
    } else {
        // No such font: SDL's box falls back to the server's own, a fixed
        // one seldom wider than this.
        widthOf = [](std::string_view line) {
            return 9 * static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) { return !continuationByte(c); }));
        };
    }
    std::string wrapped = wrapLines(text, maxWidth, widthOf);
    if (font)
        XFreeFontSet(display.get(), font);
    return wrapped;
}

} // namespace platform::x11
