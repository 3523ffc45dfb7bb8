#pragma once

#include "scene/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scene {

struct FontSpec {
    std::string name;
    int pixelHeight = 0; // em size in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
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
    virtual TextMetrics measure(const FontSpec& font, const std::string& utf8) = 0;
    virtual std::shared_ptr<const TextMask> render(const FontSpec& font, const std::string& utf8) = 0;
};

} // namespace scene
