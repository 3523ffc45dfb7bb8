#include "scene/Loader.h"

#include "scene/Density.h"
#include "scene/Error.h"
#include "scene/Limits.h"
#include "scene/PictureBlock.h"
#include "scene/PictureReader.h"

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scene {

namespace {

// One stored value of the description.
struct Value {
    enum class Kind { Integer, Ident, String, Set, Binary, File } kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;               // Ident, String, File
    std::vector<std::string> items; // Set
    std::vector<std::uint8_t> bytes; // Binary
};

struct ReadError {
    std::string message;
};

[[noreturn]] void invalidValue()
{
    throw ReadError{"Invalid property value"};
}

// The stored number, if it lies within [min, max]; anything else (another
// kind of value, or a number beyond the range, those beyond 64 bits
// included) is "Invalid property value".
std::int64_t asInteger(const Value& v, std::int64_t min, std::int64_t max)
{
    if (v.kind != Value::Kind::Integer || v.integer < min || v.integer > max)
        invalidValue();
    return v.integer;
}

std::int32_t asInt32(const Value& v)
{
    return static_cast<std::int32_t>(asInteger(v, INT32_MIN, INT32_MAX));
}

std::int32_t asFontHeight(const Value& v)
{
    return static_cast<std::int32_t>(asInteger(v, -kMaxFontHeight, kMaxFontHeight));
}

bool asBool(const Value& v)
{
    if (v.kind == Value::Kind::Ident && v.text == "True")
        return true;
    if (v.kind == Value::Kind::Ident && v.text == "False")
        return false;
    invalidValue();
}

TColor asColor(const Value& v)
{
    if (v.kind == Value::Kind::Ident) {
        const auto color = colorByName(v.text);
        if (!color)
            invalidValue();
        return *color;
    }
    // Negative numbers stand for the same 32 bits as their unsigned value.
    return static_cast<TColor>(asInteger(v, INT32_MIN, UINT32_MAX));
}

const std::string& asString(const Value& v)
{
    if (v.kind != Value::Kind::String)
        invalidValue();
    return v.text;
}

int asCharset(const Value& v)
{
    if (v.kind == Value::Kind::Ident && v.text == "DEFAULT_CHARSET")
        return 1;
    if (v.kind == Value::Kind::Ident && v.text == "ANSI_CHARSET")
        return 0;
    if (v.kind == Value::Kind::Ident && v.text == "EASTEUROPE_CHARSET")
        return 238;
    return static_cast<int>(asInteger(v, 0, 255));
}

void applyFontStyle(TFont& font, const Value& v)
{
    if (v.kind != Value::Kind::Set)
        invalidValue();
    TFont f = font;
    f.Bold = f.Italic = f.Underline = f.StrikeOut = false;
    for (const std::string& item : v.items) {
        if (item == "fsBold")
            f.Bold = true;
        else if (item == "fsItalic")
            f.Italic = true;
        else if (item == "fsUnderline")
            f.Underline = true;
        else if (item == "fsStrikeOut")
            f.StrikeOut = true;
        else
            invalidValue();
    }
    font = f;
}

// Applies a font property to `font`; false if `name` is no font property.
bool applyFontProperty(TFont& font, std::string_view name, const Value& v)
{
    if (name == "Font.Charset")
        font.Charset = asCharset(v);
    else if (name == "Font.Color")
        font.Color = asColor(v);
    else if (name == "Font.Height")
        font.Height = asFontHeight(v);
    else if (name == "Font.Name")
        font.Name = asString(v);
    else if (name == "Font.Style")
        applyFontStyle(font, v);
    else
        return false;
    return true;
}

// --- The text of the description --------------------------------------------

class Parser {
public:
    Parser(std::string_view text)
        : m_text(text)
    {
    }

    bool atEnd()
    {
        skipBlank();
        return m_pos >= m_text.size();
    }

    int line() const { return m_line; }

    // The next word: letters, digits, '_' and '.'.
    std::string word()
    {
        skipBlank();
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'
                   || m_text[m_pos] == '.'))
            ++m_pos;
        if (start == m_pos)
            fail("identifier expected");
        return std::string(m_text.substr(start, m_pos - start));
    }

    bool peekWord(std::string_view w)
    {
        skipBlank();
        if (m_text.substr(m_pos, w.size()) != w)
            return false;
        std::size_t after = m_pos + w.size();
        return after >= m_text.size() || !(std::isalnum(static_cast<unsigned char>(m_text[after])) || m_text[after] == '_');
    }

    void expect(char c)
    {
        skipBlank();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            fail(std::string("'") + c + "' expected");
        ++m_pos;
    }

    Value value()
    {
        skipBlank();
        if (m_pos >= m_text.size())
            fail("value expected");
        char c = m_text[m_pos];
        Value v;
        if (c == '\'') {
            v.kind = Value::Kind::String;
            v.text = quoted();
        } else if (c == '[') {
            v.kind = Value::Kind::Set;
            ++m_pos;
            skipBlank();
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return v;
            }
            for (;;) {
                v.items.push_back(word());
                skipBlank();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                expect(']');
                break;
            }
        } else if (c == '{') {
            v.kind = Value::Kind::Binary;
            ++m_pos;
            v.bytes = hexBytes();
        } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = Value::Kind::Integer;
            v.integer = integer();
        } else if (peekWord("file")) {
            m_pos += 4;
            v.kind = Value::Kind::File;
            skipBlank();
            if (m_pos >= m_text.size() || m_text[m_pos] != '\'')
                fail("file name expected");
            v.text = quoted();
        } else {
            v.kind = Value::Kind::Ident;
            v.text = word();
        }
        return v;
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw ReadError{"Line " + std::to_string(m_line) + ": " + what};
    }

private:
    void skipBlank()
    {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_pos;
            } else if (c == '#') {
                // A comment runs to the end of its line.
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    std::string quoted()
    {
        // 'text', with '' standing for one quote; UTF-8 passes through.
        ++m_pos;
        std::string out;
        for (;;) {
            if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                fail("unterminated string");
            char c = m_text[m_pos++];
            if (c == '\'') {
                if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                    out += '\'';
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // One number: at most one '-', then decimal digits, or '$' and
    // hexadecimal digits. A magnitude beyond 64 bits is held at the nearest
    // 64-bit value, which no property accepts.
    std::int64_t integer()
    {
        const bool negative = m_text[m_pos] == '-';
        if (negative)
            ++m_pos;
        int base = 10;
        if (m_pos < m_text.size() && m_text[m_pos] == '$') {
            base = 16;
            ++m_pos;
        }
        std::uint64_t magnitude = 0;
        bool beyond = false;
        std::size_t digits = 0;
        for (; m_pos < m_text.size(); ++m_pos, ++digits) {
            const int d = digitValue(m_text[m_pos], base);
            if (d < 0)
                break;
            if (magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
                beyond = true;
            else
                magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
        if (digits == 0 || (m_pos < m_text.size() && isWordChar(m_text[m_pos])))
            fail("number expected");
        constexpr std::uint64_t kMostNegative = std::uint64_t(INT64_MAX) + 1;
        if (negative)
            return beyond || magnitude >= kMostNegative ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
        return beyond || magnitude > std::uint64_t(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(magnitude);
    }

    static int digitValue(char c, int base)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (base == 16 && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (base == 16 && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    static bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::vector<std::uint8_t> hexBytes()
    {
        std::vector<std::uint8_t> bytes;
        int high = -1;
        for (;;) {
            skipBlank();
            if (m_pos >= m_text.size())
                fail("'}' expected");
            char c = m_text[m_pos++];
            if (c == '}')
                break;
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'A' && c <= 'F')                           ? c - 'A' + 10
                : (c >= 'a' && c <= 'f')                           ? c - 'a' + 10
                                                                   : -1;
            if (digit < 0)
                fail("hexadecimal digit expected");
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
                high = -1;
            }
        }
        if (high >= 0)
            fail("odd number of hexadecimal digits");
        return bytes;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
};

// --- Applying properties -----------------------------------------------------

class Loader {
public:
    Loader(TForm& form, const Resources& resources)
        : m_form(form)
        , m_resources(resources)
    {
    }

    void load(std::string_view text)
    {
        Parser parser(text);
        m_form.setLoading(true);
        std::string context = m_form.className();
        try {
            if (!parser.peekWord("object"))
                parser.fail("'object' expected");
            parser.word();
            std::string name = parser.word();
            parser.expect(':');
            std::string cls = parser.word();
            context = name;
            if (cls != m_form.className())
                throw ReadError{"Class " + cls + " not found"};
            m_form.setName(name);
            readBody(parser, context, [&](const std::string& prop, const Value& v) { applyFormProperty(prop, v); },
                [&] { readComponent(parser); });
            if (!parser.atEnd())
                parser.fail("end of description expected");
            const std::vector<std::string> unbound = m_form.unboundFields();
            if (!unbound.empty())
                throw ReadError{"Component " + unbound.front() + " not found"};
        } catch (const ReadError& e) {
            fail(context, "", "", e.message, "EReadError");
        }
        if (TextEngine* engine = m_form.textEngine()) {
            tellCaptions(*engine);
            applyDensity(m_form, m_form.services().pixelsPerInch, *engine);
        }
        m_form.setClientSize(m_form.ClientWidth, m_form.ClientHeight);
        m_form.setLoading(false);
        for (TControl* element : m_form.elements())
            element->loaded();
    }

private:
    // Every caption the form will draw, before anything is measured: the
    // engine's face for a font name then has all of their letters.
    void tellCaptions(TextEngine& engine) const
    {
        for (const TControl* element : m_form.elements())
            if (const auto* label = dynamic_cast<const TLabel*>(element))
                engine.willDraw(label->fontKey(), label->Caption());
    }

    [[noreturn]] void fail(const std::string& name, const char* dot, const std::string& prop, const std::string& message,
        const std::string& kind)
    {
        m_form.setLoading(false);
        throw Error(kind, "Error reading " + name + dot + prop + ": " + message);
    }

    // Reads properties and nested objects up to the matching 'end'.
    void readBody(Parser& parser, std::string& context, const std::function<void(const std::string&, const Value&)>& apply,
        const std::function<void()>& nested)
    {
        for (;;) {
            if (parser.atEnd())
                parser.fail("'end' expected");
            if (parser.peekWord("end")) {
                parser.word();
                return;
            }
            if (parser.peekWord("object")) {
                nested();
                continue;
            }
            std::string prop = parser.word();
            parser.expect('=');
            Value v = parser.value();
            applyGuarded(context, prop, [&] { apply(prop, v); });
        }
    }

    template<typename F>
    void applyGuarded(const std::string& name, const std::string& prop, F&& f)
    {
        try {
            f();
        } catch (const ReadError& e) {
            fail(name, ".", prop, e.message, "EReadError");
        } catch (const Error& e) {
            fail(name, ".", prop, e.what(), e.kind());
        }
    }

    void readComponent(Parser& parser)
    {
        parser.word(); // object
        std::string name = parser.word();
        parser.expect(':');
        std::string cls = parser.word();
        std::unique_ptr<TComponent> made;
        if (cls == "TShape")
            made = std::make_unique<TShape>();
        else if (cls == "TImage")
            made = std::make_unique<TImage>();
        else if (cls == "TLabel")
            made = std::make_unique<TLabel>();
        else if (cls == "TTimer")
            made = std::make_unique<TTimer>();
        else
            fail(name, "", "", "Class " + cls + " not found", "EClassNotFound");
        if (m_form.findComponent(name))
            fail(name, "", "", "A component named " + name + " already exists", "EComponentError");
        made->setName(name);
        TComponent* component = made.get();
        // Bound before any property is applied, so that the setters already
        // act on the form's own component.
        if (!m_form.bindField(name, component))
            fail(name, "", "", "Field " + name + " not found", "EReadError");
        m_form.adopt(std::move(made));
        std::string context = name;
        try {
            readBody(parser, context,
                [&](const std::string& prop, const Value& v) { applyProperty(*component, prop, v); },
                [&] { parser.fail("nested object not allowed in " + name); });
        } catch (const ReadError& e) {
            fail(name, "", "", e.message, "EReadError");
        }
    }

    void applyFormProperty(const std::string& prop, const Value& v)
    {
        TForm& f = m_form;
        if (prop == "Left")
            f.Left = asInt32(v);
        else if (prop == "Top")
            f.Top = asInt32(v);
        else if (prop == "AutoScroll")
            f.AutoScroll = asBool(v);
        else if (prop == "Caption")
            f.Caption = asString(v);
        else if (prop == "ClientHeight")
            f.ClientHeight = asClientSide(v, f.ClientWidth);
        else if (prop == "ClientWidth")
            f.ClientWidth = asClientSide(v, f.ClientHeight);
        else if (prop == "Color")
            f.Color = asColor(v);
        else if (applyFontProperty(f.Font, prop, v))
            ;
        else if (prop == "OldCreateOrder")
            f.OldCreateOrder = asBool(v);
        else if (prop == "PixelsPerInch")
            f.PixelsPerInch = static_cast<int>(asInteger(v, 1, INT32_MAX)); // the density check divides by it
        else if (prop == "TextHeight")
            f.TextHeight = static_cast<int>(asInteger(v, 0, kMaxFontHeight)); // 0: nothing to rescale by
        else
            unknownProperty(prop);
    }

    // A client side within the limits, whose area with the other side (as
    // stored so far) stays within them too.
    static std::int32_t asClientSide(const Value& v, std::int32_t otherSide)
    {
        const std::int64_t side = asInteger(v, 0, kMaxClientSide);
        if (side * otherSide > kMaxClientPixels)
            invalidValue();
        return static_cast<std::int32_t>(side);
    }

    [[noreturn]] void unknownProperty(const std::string& prop) { throw ReadError{"Property " + prop + " does not exist"}; }

    bool applyControlProperty(TControl& c, const std::string& prop, const Value& v)
    {
        if (prop == "Left")
            c.setLeft(asInt32(v));
        else if (prop == "Top")
            c.setTop(asInt32(v));
        else if (prop == "Width")
            c.setWidth(asInt32(v));
        else if (prop == "Height")
            c.setHeight(asInt32(v));
        else if (prop == "Visible")
            c.setVisible(asBool(v));
        else if (prop == "Align") {
            if (v.kind != Value::Kind::Ident || (v.text != "alNone" && v.text != "alClient"))
                invalidValue();
            c.setAlign(v.text == "alClient" ? TAlign::alClient : TAlign::alNone);
        } else
            return false;
        return true;
    }

    void applyProperty(TComponent& component, const std::string& prop, const Value& v)
    {
        if (auto* shape = dynamic_cast<TShape*>(&component))
            return applyShapeProperty(*shape, prop, v);
        if (auto* image = dynamic_cast<TImage*>(&component))
            return applyImageProperty(*image, prop, v);
        if (auto* label = dynamic_cast<TLabel*>(&component))
            return applyLabelProperty(*label, prop, v);
        if (auto* timer = dynamic_cast<TTimer*>(&component))
            return applyTimerProperty(*timer, prop, v);
        unknownProperty(prop);
    }

    void applyShapeProperty(TShape& s, const std::string& prop, const Value& v)
    {
        static const std::map<std::string, TShapeType, std::less<>> shapes{{"stRectangle", TShapeType::stRectangle},
            {"stSquare", TShapeType::stSquare}, {"stRoundRect", TShapeType::stRoundRect},
            {"stRoundSquare", TShapeType::stRoundSquare}, {"stEllipse", TShapeType::stEllipse},
            {"stCircle", TShapeType::stCircle}};
        if (applyControlProperty(s, prop, v))
            return;
        if (prop == "Brush.Color")
            s.setBrushColor(asColor(v));
        else if (prop == "Pen.Color")
            s.setPenColor(asColor(v));
        else if (prop == "Pen.Width")
            s.setPenWidth(asInt32(v));
        else if (prop == "Shape") {
            auto it = v.kind == Value::Kind::Ident ? shapes.find(v.text) : shapes.end();
            if (it == shapes.end())
                invalidValue();
            s.setShape(it->second);
        } else
            unknownProperty(prop);
    }

    void applyImageProperty(TImage& image, const std::string& prop, const Value& v)
    {
        if (applyControlProperty(image, prop, v))
            return;
        if (prop == "Picture.Data")
            image.setPictureData(readPictureBlock(pictureBlock(v)));
        else if (prop == "Proportional")
            image.setProportional(asBool(v));
        else if (prop == "Transparent")
            image.setTransparent(asBool(v));
        else if (prop == "Stretch")
            image.setStretch(asBool(v));
        else if (prop == "Center")
            image.setCenter(asBool(v));
        else
            unknownProperty(prop);
    }

    std::vector<std::uint8_t> pictureBlock(const Value& v)
    {
        if (v.kind == Value::Kind::Binary)
            return v.bytes;
        if (v.kind != Value::Kind::File)
            invalidValue();
        auto file = m_resources.find(v.text);
        if (!file)
            throw Error("EResNotFound", "Resource " + v.text + " not found");
        return makePictureBlock(*file);
    }

    void applyLabelProperty(TLabel& label, const std::string& prop, const Value& v)
    {
        if (applyControlProperty(label, prop, v))
            return;
        TFont font = label.Font();
        if (applyFontProperty(font, prop, v))
            label.setFont(font);
        else if (prop == "Caption")
            label.setCaption(asString(v));
        else if (prop == "Color")
            label.setColor(asColor(v));
        else if (prop == "ParentColor")
            label.setParentColor(asBool(v));
        else if (prop == "ParentFont")
            label.setParentFont(asBool(v));
        else if (prop == "Transparent")
            label.setTransparent(asBool(v));
        else if (prop == "AutoSize")
            label.setAutoSize(asBool(v));
        else
            unknownProperty(prop);
    }

    void applyTimerProperty(TTimer& timer, const std::string& prop, const Value& v)
    {
        if (prop == "Enabled")
            timer.setEnabled(asBool(v));
        else if (prop == "Interval") {
            timer.setInterval(static_cast<std::uint32_t>(asInteger(v, 0, UINT32_MAX)));
        } else if (prop == "OnTimer") {
            if (v.kind != Value::Kind::Ident)
                invalidValue();
            TNotifyEvent handler = m_form.findMethod(v.text);
            if (!handler)
                throw ReadError{"Invalid property value"};
            timer.setOnTimer(std::move(handler));
        } else if (prop == "Left" || prop == "Top") {
            asInt32(v); // the place in the form designer: kept for nothing
        } else
            unknownProperty(prop);
    }

    TForm& m_form;
    const Resources& m_resources;
};

} // namespace

void loadFormFromText(TForm& form, std::string_view description, const Resources& resources)
{
    Loader(form, resources).load(description);
}

void loadForm(TForm& form, const Resources& resources)
{
    auto text = resources.find(form.className());
    if (!text)
        throw Error("EResNotFound", std::string("Resource ") + form.className() + " not found");
    std::string_view description(reinterpret_cast<const char*>(text->data()), text->size());
    loadFormFromText(form, description, resources);
}

} // namespace scene
