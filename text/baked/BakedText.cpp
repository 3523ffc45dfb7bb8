/*
 * Packs lines of text, with their measurements and one-bit glyph masks, into little-endian bytes,
 * and answers measure and render requests from such bytes alone. RecordingTextEngine wraps another
 * engine and gathers one entry per font and text, writeBakedText packs such entries, and
 * readBakedText checks and unpacks them for the map that BakedTextEngine fills in its constructor.
 * Fields carry no tags, so the writer and the reader must agree on their order, the flag values
 * and the order of bits in a mask. Damaged bytes and lines that cannot be found end in a
 * base::Error of kind Font.
 */
#include "text/baked/BakedText.h"

#include "base/Error.h"
#include "scene/Limits.h"

#include <algorithm>
#include <string_view>

namespace text {

namespace {

constexpr std::string_view kMagic = "PRECHOD-TEXT 1\n";

// The low three bits belong to the font, the other two tell the reader whether metrics and a mask
// follow the text. A bold line both measured and rendered has 1 + 8 + 16 = 25. The values are
// stored in the bytes, so changing one makes existing data read wrongly.
enum Flag : std::uint8_t {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Measured = 8,
    Rendered = 16,
};

[[noreturn]] void malformed(const std::string& why)
{
    throw base::Error(base::ErrorKind::Font, "The baked captions are damaged: " + why);
}

class Writer {
public:
    void bytes(std::string_view s) { m_out.insert(m_out.end(), s.begin(), s.end()); }
    void u8(std::uint8_t v) { m_out.push_back(v); }
    void u32(std::uint32_t v)
    {
        // Lowest byte first whatever the machine's own order: 0x0102 goes out as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void text(std::string_view s)
    {
        // The length counts bytes, not characters, and no terminator follows.
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s);
    }
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

// Reads little-endian fields, checking before every read that the bytes are there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::span<const std::uint8_t> take(std::size_t n)
    {
        // m_pos never passes the size, so the subtraction cannot wrap; m_pos + n could, for a huge
        // n where size_t has 32 bits.
        if (n > m_bytes.size() - m_pos)
            malformed("they end too soon");
        const auto span = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return span;
    }
    std::uint8_t u8() { return take(1)[0]; }
    std::uint32_t u32()
    {
        const auto b = take(4);
        // The top byte is made unsigned before its shift, since 128 or more shifted by 24 does not
        // fit in an int.
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    // A size no larger than `limit`.
    std::int32_t size(std::uint32_t limit, const char* what)
    {
        const std::uint32_t v = u32();
        // A negative number written through the cast to 32 unsigned bits comes back huge, -1 as
        // 4294967295, and is refused here by any lower limit.
        if (v > limit)
            malformed(std::string(what) + " " + std::to_string(v) + " is out of range");
        return static_cast<std::int32_t>(v);
    }
    std::string text()
    {
        const std::uint32_t n = u32();
        // The length has no limit of its own: take refuses one beyond the remaining bytes before
        // anything is copied.
        const auto b = take(n);
        return {b.begin(), b.end()};
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::vector<std::uint8_t> writeBakedText(std::span<const BakedLine> lines)
{
    Writer w;
    w.bytes(kMagic);
    w.u32(static_cast<std::uint32_t>(lines.size()));
    for (const BakedLine& line : lines) {
        w.text(line.font.name);
        w.u32(static_cast<std::uint32_t>(line.font.pixelHeight));
        w.u8(static_cast<std::uint8_t>((line.font.bold ? Bold : 0) | (line.font.italic ? Italic : 0)
            | (line.font.underline ? Underline : 0) | (line.metrics ? Measured : 0) | (line.mask ? Rendered : 0)));
        w.text(line.text);
        if (line.metrics) {
            w.u32(static_cast<std::uint32_t>(line.metrics->width));
            w.u32(static_cast<std::uint32_t>(line.metrics->lineHeight));
        }
        if (line.mask) {
            // The reader works out the number of packed bytes from width and height, so bits must
            // hold exactly width * height entries or the following lines are read from the wrong
            // place.
            const scene::TextMask& mask = *line.mask;
            w.u32(static_cast<std::uint32_t>(mask.width));
            w.u32(static_cast<std::uint32_t>(mask.height));
            std::uint8_t byte = 0;
            std::size_t i = 0;
            // Pixel i goes into bit i % 8 of byte i / 8, and rows run on without padding. A 3 x 3
            // mask has 9 pixels: eight fill the first byte and the last one becomes bit 0 of a
            // second.
            for (; i < mask.bits.size(); ++i) {
                if (mask.bits[i])
                    byte |= static_cast<std::uint8_t>(1u << (i % 8));
                if (i % 8 == 7) {
                    w.u8(byte);
                    byte = 0;
                }
            }
            // Writes the last, partly filled byte, its unused high bits zero. When the pixel count
            // is a multiple of 8, or zero, the loop has left nothing over.
            if (i % 8 != 0)
                w.u8(byte);
        }
    }
    return w.take();
}

std::vector<BakedLine> readBakedText(std::span<const std::uint8_t> bytes)
{
    Reader r(bytes);
    const auto magic = r.take(kMagic.size());
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin()))
        malformed("they do not start with \"PRECHOD-TEXT 1\"");
    const std::uint32_t count = r.u32();
    std::vector<BakedLine> lines;
    // Each line takes at least 14 bytes: no count can ask for more lines than fit.
    if (count > bytes.size() / 14)
        malformed("they claim " + std::to_string(count) + " lines");
    lines.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        BakedLine line;
        line.font.name = r.text();
        line.font.pixelHeight = r.size(scene::kMaxFontHeight, "a font height of");
        const std::uint8_t flags = r.u8();
        line.font.bold = flags & Bold;
        line.font.italic = flags & Italic;
        line.font.underline = flags & Underline;
        line.text = r.text();
        if (flags & Measured) {
            scene::TextMetrics m;
            m.width = r.size(scene::kMaxClientSide * 16, "a text width of");
            m.lineHeight = r.size(scene::kMaxClientSide, "a line height of");
            line.metrics = m;
        }
        if (flags & Rendered) {
            auto mask = std::make_shared<scene::TextMask>();
            mask->width = r.size(scene::kMaxClientSide * 16, "a mask width of");
            mask->height = r.size(scene::kMaxClientSide, "a mask height of");
            const std::size_t pixels = static_cast<std::size_t>(mask->width) * mask->height;
            // Rounded up to whole bytes: 9 pixels take (9 + 7) / 8 = 2. Taking the bytes before
            // the resize refuses a false size before memory is allocated for its pixels.
            const auto packed = r.take((pixels + 7) / 8);
            mask->bits.resize(pixels);
            // Unpacks to one element a pixel, 0 or 1: pixel 10 is bit 2 of byte 1.
            for (std::size_t i = 0; i < pixels; ++i)
                mask->bits[i] = (packed[i / 8] >> (i % 8)) & 1;
            line.mask = std::move(mask);
        }
        lines.push_back(std::move(line));
    }
    if (!r.atEnd())
        malformed("bytes follow the last line");
    return lines;
}

BakedTextEngine::Key BakedTextEngine::keyOf(const scene::FontKey& font, const std::string& utf8)
{
    // Lookups are exact: another pixel height or style, or the same letters in other bytes, is a
    // different line.
    return {font.name, font.pixelHeight, font.bold, font.italic, font.underline, utf8};
}

BakedTextEngine::BakedTextEngine(std::span<const std::uint8_t> bytes)
{
    for (BakedLine& line : readBakedText(bytes)) {
        // The key copies the font and text, so it must be made before the line is moved into the
        // map. Of two lines with the same key the later one stays.
        Key key = keyOf(line.font, line.text);
        m_lines.insert_or_assign(std::move(key), std::move(line));
    }
}

// The reference points into m_lines, which does not change after the constructor, so it holds as
// long as the engine does.
const BakedLine& BakedTextEngine::find(const scene::FontKey& font, const std::string& utf8) const
{
    const auto it = m_lines.find(keyOf(font, utf8));
    if (it == m_lines.end())
        throw base::Error(base::ErrorKind::Font, "No glyphs were baked for \"" + utf8 + "\" in " + font.name + " at "
            + std::to_string(font.pixelHeight) + " px");
    return it->second;
}

scene::TextMetrics BakedTextEngine::measure(const scene::FontKey& font, const std::string& utf8)
{
    const BakedLine& line = find(font, utf8);
    if (!line.metrics)
        throw base::Error(base::ErrorKind::Font, "\"" + utf8 + "\" was baked without its measurements");
    return *line.metrics;
}

std::shared_ptr<const scene::TextMask> BakedTextEngine::render(const scene::FontKey& font, const std::string& utf8)
{
    const BakedLine& line = find(font, utf8);
    if (!line.mask)
        throw base::Error(base::ErrorKind::Font, "\"" + utf8 + "\" was baked without its glyphs");
    // The mask is shared, not copied, and stays valid for the caller even after the engine is
    // gone.
    return line.mask;
}

// Finds the entry by a linear search or appends an empty one, so measuring and rendering the same
// line fill one entry. The reference is good only until the next append, which may move the
// vector's elements.
BakedLine& RecordingTextEngine::entry(const scene::FontKey& font, const std::string& utf8)
{
    for (BakedLine& line : m_lines)
        if (line.font == font && line.text == utf8)
            return line;
    m_lines.push_back({font, utf8, std::nullopt, nullptr});
    return m_lines.back();
}

scene::TextMetrics RecordingTextEngine::measure(const scene::FontKey& font, const std::string& utf8)
{
    // The wrapped engine answers first: if it throws, no empty entry is left in the recording.
    const scene::TextMetrics metrics = m_engine.measure(font, utf8);
    entry(font, utf8).metrics = metrics;
    return metrics;
}

std::shared_ptr<const scene::TextMask> RecordingTextEngine::render(const scene::FontKey& font, const std::string& utf8)
{
    auto mask = m_engine.render(font, utf8);
    entry(font, utf8).mask = mask;
    return mask;
}

std::vector<BakedLine> RecordingTextEngine::lines() const
{
    return m_lines;
}

} // namespace text
