#pragma once

#include "scene/TextEngine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace text {

// One line of text as the desktop text engine measured and rendered it.
struct BakedLine {
    scene::FontKey font;
    std::string text;
    std::optional<scene::TextMetrics> metrics; // when it was measured
    std::shared_ptr<const scene::TextMask> mask; // when it was rendered
};

// The lines as bytes: "PRECHOD-TEXT 1\n", a count, then each line's font,
// text, metrics and mask (one bit a pixel, rows from the top).
std::vector<std::uint8_t> writeBakedText(std::span<const BakedLine> lines);
// Reads them back; throws base::Error of kind Font for bytes that are not
// such a file, without reading past their end.
std::vector<BakedLine> readBakedText(std::span<const std::uint8_t> bytes);

// Text drawn from lines baked at build time by the desktop text engine, so
// that the glyphs are the desktop's at 96 pixels per inch: the browser's own
// font rendering would draw other ones. A line that was not baked is an
// error ("EFontError"), as a missing font is on the desktop.
class BakedTextEngine final : public scene::TextEngine {
public:
    explicit BakedTextEngine(std::span<const std::uint8_t> bytes);

    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override;
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override;

private:
    using Key = std::tuple<std::string, int, bool, bool, bool, std::string>;
    static Key keyOf(const scene::FontKey& font, const std::string& utf8);
    const BakedLine& find(const scene::FontKey& font, const std::string& utf8) const;

    std::map<Key, BakedLine> m_lines;
};

// Hears every line a text engine is asked for and keeps what it answered:
// the baking tool plays the story through one.
class RecordingTextEngine final : public scene::TextEngine {
public:
    explicit RecordingTextEngine(scene::TextEngine& engine)
        : m_engine(engine)
    {
    }

    // Passed on: the engine chooses its faces by the letters it is told of.
    void willDraw(const scene::FontKey& font, const std::string& utf8) override { m_engine.willDraw(font, utf8); }
    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override;
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override;

    // Every line asked for, in the order first asked.
    std::vector<BakedLine> lines() const;

private:
    BakedLine& entry(const scene::FontKey& font, const std::string& utf8);

    scene::TextEngine& m_engine;
    std::vector<BakedLine> m_lines;
};

} // namespace text
