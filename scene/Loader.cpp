#include "scene/Loader.h"

#include "scene/Density.h"
#include "scene/DescriptionParser.h"
#include "scene/DescriptionValue.h"
#include "scene/Error.h"
#include "scene/Limits.h"
#include "scene/PictureBlock.h"
#include "scene/PictureReader.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scene {

using base::Error;
using base::ErrorKind;

namespace {

using namespace description;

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
                throwReadError("Class " + cls + " not found");
            m_form.setName(name);
            readBody(parser, context, [&](const std::string& prop, const Value& v) { applyFormProperty(prop, v); },
                [&] { readComponent(parser); });
            if (!parser.atEnd())
                parser.fail("end of description expected");
            const std::vector<std::string> unbound = m_form.unboundFields();
            if (!unbound.empty())
                throwReadError("Component " + unbound.front() + " not found");
        } catch (const Error& e) {
            failUnlessReported(e, context, "", "");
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
        base::ErrorKind kind)
    {
        m_form.setLoading(false);
        m_reported = true;
        throw Error(kind, "Error reading " + name + dot + prop + ": " + message);
    }

    // Names where a mistake was read, once: an error already reported by a
    // component nested in what is being read passes on as it is.
    [[noreturn]] void failUnlessReported(const Error& e, const std::string& name, const char* dot, const std::string& prop)
    {
        if (m_reported)
            throw;
        fail(name, dot, prop, e.what(), e.kind());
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
        } catch (const Error& e) {
            failUnlessReported(e, name, ".", prop);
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
            fail(name, "", "", "Class " + cls + " not found", ErrorKind::ClassNotFound);
        if (m_form.findComponent(name))
            fail(name, "", "", "A component named " + name + " already exists", ErrorKind::Component);
        made->setName(name);
        TComponent* component = made.get();
        // Bound before any property is applied, so that the setters already
        // act on the form's own component.
        if (!m_form.bindField(name, component))
            fail(name, "", "", "Field " + name + " not found", ErrorKind::Read);
        m_form.adopt(std::move(made));
        std::string context = name;
        try {
            readBody(parser, context,
                [&](const std::string& prop, const Value& v) { applyProperty(*component, prop, v); },
                [&] { parser.fail("nested object not allowed in " + name); });
        } catch (const Error& e) {
            failUnlessReported(e, name, "", "");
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

    [[noreturn]] void unknownProperty(const std::string& prop) { throwReadError("Property " + prop + " does not exist"); }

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
            throw Error(ErrorKind::ResourceNotFound, "Resource " + v.text + " not found");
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
                invalidValue();
            timer.setOnTimer(std::move(handler));
        } else if (prop == "Left" || prop == "Top") {
            asInt32(v); // the place in the form designer: kept for nothing
        } else
            unknownProperty(prop);
    }

    TForm& m_form;
    const Resources& m_resources;
    bool m_reported = false;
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
        throw Error(ErrorKind::ResourceNotFound, std::string("Resource ") + form.className() + " not found");
    std::string_view description(reinterpret_cast<const char*>(text->data()), text->size());
    loadFormFromText(form, description, resources);
}

} // namespace scene
