#pragma once

#include "scene/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scene {

// A font as text is measured and drawn in: the stored name, the em size in
// pixels and the style.
struct FontKey {
    std::string name;
    int pixelHeight = 0; // em size in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontKey&, const FontKey&) = default;
};

struct TextMetrics {
    int width = 0;
    int lineHeight = 0; // ascent + descent
};

// A line of text rendered as a mask: one byte a pixel, non-zero where a
// glyph (or the underline) covers it; top row at the line's top.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;
};

// Measures and renders lines of text. The program's implementation finds
// the face through fontconfig; tests may give fixed measurements.
class TextEngine {
public:
    virtual ~TextEngine() = default;
    // Text that will be drawn in `font`, told before any of it is measured
    // (the loader tells every caption): an engine that chooses a face for a
    // font name chooses one that has all of its letters. Engines with fixed
    // measurements need not listen.
    virtual void willDraw(const FontKey& font, const std::string& utf8) {}
    virtual TextMetrics measure(const FontKey& font, const std::string& utf8) = 0;
    virtual std::shared_ptr<const TextMask> render(const FontKey& font, const std::string& utf8) = 0;
};

} // namespace scene
