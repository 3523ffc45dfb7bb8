#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::x11 {

// How wide a line of text is, in pixels.
using TextWidth = std::function<int(std::string_view line)>;

// `text` with each of its lines broken at spaces so that no line is wider
// than `maxWidth`; a word wider than that on its own is broken between
// characters (never inside a UTF-8 sequence). The breaking spaces go; every
// other character stays, in order.
std::string wrapLines(std::string_view text, int maxWidth, const TextWidth& widthOf);

// `text` wrapped for SDL's message box on the X display the program uses:
// measured in the font the box draws with, to a width that leaves the box
// room on the screen and keeps its lines readable. Unchanged when there is
// no display to measure on.
std::string wrapForMessageBox(const std::string& text);

} // namespace platform::x11
