/*
 * Tests the wrapping of messages with a made-up measure of ten pixels a character, so that the
 * expected breaks follow from counting and not from a font. A table holds the single cases; after
 * it one long message is wrapped at three widths and joined again.
 */
#include "platform/x11/MessageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Ten pixels a character, counting a UTF-8 sequence as one.
int tenPerCharacter(std::string_view line)
{
    // The bytes after the first in a UTF-8 sequence look like 10xxxxxx, which the mask turns into
    // 0x80; they are left out, so the two bytes C5 A1 measure 10 pixels, not 20.
    return 10 * static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

struct WrapCase {
    const char* what;
    const char* text;
    int maxWidth;
    const char* expected;
};

// At width 90 nine characters fit: "one two" takes 70, but "one two three" would take 130, and
// "three four" at 100 is too wide as well, hence three lines.
const WrapCase kWrapCases[] = {
    {"short line unchanged", "Cannot draw.", 200, "Cannot draw."},
    {"broken at the last space that fits", "one two three four", 90, "one two\nthree\nfour"},
    {"a line exactly as wide stays", "abcde fghij", 110, "abcde fghij"},
    {"existing lines wrapped one by one", "first line here\nsecond", 100, "first line\nhere\nsecond"},
    {"an empty line stays", "a\n\nb", 50, "a\n\nb"},
    {"a word too long is cut between characters", "abcdefghij", 40, "abcd\nefgh\nij"},
    {"a long word after a short one", "ab cdefghij", 40, "ab\ncdef\nghij"},
    {"UTF-8 sequences are never split", "\xC5\xA1\xC5\xA1\xC5\xA1\xC5\xA1", 20, "\xC5\xA1\xC5\xA1\n\xC5\xA1\xC5\xA1"},
    {"a width below one character still moves on", "abc", 5, "a\nb\nc"},
    {"leading spaces stay", "  ab", 100, "  ab"},
};

TEST(MessageText, WrapsEachLineToTheWidth)
{
    for (const WrapCase& c : kWrapCases)
        EXPECT_EQ(platform::x11::wrapLines(c.text, c.maxWidth, tenPerCharacter), c.expected) << c.what;
}

// The start-up error of an 8-bit display, as long as reasons get: every
// line fits, and nothing but breaking spaces is lost.
TEST(MessageText, LongReasonFitsAndKeepsEveryWord)
{
    std::string reason = "The display has 8 bits per pixel (a colour map); the program draws only on displays of 15, 16, "
                         "24 or 32 bits per pixel in true colour. Choose another display depth.";
    for (int width : {100, 300, 640}) {
        const std::string wrapped = platform::x11::wrapLines(reason, width, tenPerCharacter);
        std::istringstream lines(wrapped);
        std::string line, joined;
        while (std::getline(lines, line)) {
            EXPECT_LE(tenPerCharacter(line), width) << line;
            // One space for each break restores the text only because the reason has single
            // spaces, no line breaks of its own and no word wider than 100 pixels, which would be
            // cut.
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, reason) << "at " << width;
    }
}

} // namespace
