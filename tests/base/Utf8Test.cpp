// The one UTF-8 decoder: what it takes, what it leaves to its caller, and
// that encoding and decoding meet.
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Runs a table of byte strings through decodeUtf8, then encodes chosen code points with appendUtf8
// and decodes them again. Both tests check the result and pos, since pos tells a caller how far to
// go on.
TEST(Utf8, DecodesOneSequenceOrLeavesTheByte)
{
    const struct {
        const char* what;
        std::string text;
        std::optional<char32_t> decoded;
        std::size_t next; // where pos stands afterwards
    } cases[] = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xC5\x98", U'\u0158', 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"a lone continuation byte", "\x80", std::nullopt, 0},
        {"a lead byte that starts nothing", "\xFF", std::nullopt, 0},
        {"cut short at the end", "\xE2\x82", std::nullopt, 0},
        {"a continuation byte missing", "\xC5" "A", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t pos = 0;
        EXPECT_EQ(base::decodeUtf8(c.text, pos), c.decoded);
        // On failure pos stays at 0, so the caller must step over the bad byte itself or it would
        // loop for ever.
        EXPECT_EQ(pos, c.next);
    }
}

TEST(Utf8, WhatIsEncodedDecodesBack)
{
    for (char32_t c : {U'\0', U'z', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        // The leading "x" makes decoding start at 1; a decoder that ignored pos would return 'x'.
        std::string text = "x";
        base::appendUtf8(text, c);
        std::size_t pos = 1;
        EXPECT_EQ(base::decodeUtf8(text, pos), c) << static_cast<unsigned>(c);
        EXPECT_EQ(pos, text.size());
    }
}

} // namespace
