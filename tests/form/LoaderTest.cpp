// Loading the scene description: the stored content step by step, and every
// kind of broken description ending in a clean error with the system's text.
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "scene/Density.h"
#include "scene/Error.h"
#include "scene/Loader.h"

#include <gtest/gtest.h>

#include <map>

using namespace scene;

namespace {

// Text measured as fixed numbers, so that loading does not depend on fonts.
class FixedTextEngine final : public TextEngine {
public:
    // Height reported for "0" at 14 px. The density tests divide it by the stored TextHeight of
    // 13, so 16 gives the factor 16/13 behind the numbers expected at 120 dots per inch.
    int zeroHeightAt14 = 16;
    TextMetrics measure(const FontKey& font, const std::string& utf8) override
    {
        // "0" has its own rule because its height decides the rescaling. It measures the font
        // height plus 2, so 11 gives 13, 14 gives 16 and 126 gives 128. The 13 equals the stored
        // TextHeight, which makes the factor exactly 1 at 96 dpi.
        if (utf8 == "0")
            return {7, font.pixelHeight == 11 ? 13 : font.pixelHeight == 14 ? zeroHeightAt14 : font.pixelHeight + 2};
        // The width counts UTF-8 bytes, not letters, at 8 pixels each, and the height is the font
        // height plus 5. A 19 px label is therefore 24 high and a 107 px one 112.
        return {static_cast<int>(utf8.size()) * 8, font.pixelHeight + 5};
    }
    std::shared_ptr<const TextMask> render(const FontKey&, const std::string&) override
    {
        // An empty mask is enough, since these tests check sizes and properties and look at no
        // drawn text.
        return std::make_shared<TextMask>();
    }
};

// Resources held in a map that a test may fill. The Loader tests leave it empty, so that a lookup
// by name comes back with nothing.
class MapResources final : public Resources {
public:
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string for it.
    std::map<std::string, std::string, std::less<>> entries;
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
    {
        auto it = entries.find(name);
        if (it == entries.end())
            return std::nullopt;
        // The span points into the map's own string, so the entry must stay in place and unchanged
        // for as long as the bytes are in use.
        return std::span(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size());
    }
};

// Records the timers as they start, with what they had at that moment.
class RecordingTimers final : public TimerService {
public:
    // One "name/interval" text per successful start, in the order of the starts.
    std::vector<std::string> started;
    bool refuse = false;
    void startTimer(TTimer& t) override
    {
        // Thrown before anything is recorded, so a refused timer leaves no trace in `started`.
        if (refuse)
            throw base::Error(base::ErrorKind::OutOfResources, "Not enough timers available");
        // The interval is read at the moment of the start. A timer started before its Interval was
        // set would show up here with the wrong number, which a look at the finished form could
        // not reveal.
        started.push_back(t.Name() + "/" + std::to_string(t.Interval()));
    }
    void stopTimer(TTimer&) override {}
};

// Loads a description into a real TForm1, so names and kinds must match its published fields.
// Returns the error's text, or "loaded". Other exception types pass through and fail the test.
std::string loadError(const std::string& description, TimerService* timers = nullptr)
{
    // The form is declared last and so destroyed first, while the text engine and the resources it
    // was given still exist.
    FixedTextEngine text;
    MapResources resources;
    prechod::TForm1 form({.textEngine = &text, .timerService = timers});
    try {
        loadFormFromText(form, description, resources);
    } catch (const base::Error& e) {
        return e.what();
    }
    return "loaded";
}

std::string withShape(const std::string& body)
{
    return "object Form1: TForm1\n  ClientWidth = 100\n  ClientHeight = 80\n" + body + "end\n";
}

TEST(Loader, MissingDescription)
{
    // With no entries the lookup fails before a single line is read, so the message names the
    // resource, which is the form's class name, and carries no "Error reading" prefix.
    MapResources none;
    prechod::TForm1 form;
    try {
        loadForm(form, none);
        FAIL() << "loaded without a description";
    } catch (const base::Error& e) {
        EXPECT_STREQ(e.what(), "Resource TForm1 not found");
        EXPECT_EQ(e.kind(), base::ErrorKind::ResourceNotFound);
    }
}

// The prefix tells how far the reader got. A value that parses but doesn't suit its property is
// named as component and property, as in Shape1.Left. Text that doesn't parse is named by
// component and line. When not even the form's heading could be read, the class name TForm1 stands
// in for the object's name.
TEST(Loader, BrokenDescriptionsGiveCleanErrors)
{
    struct Case {
        const char* what;
        std::string description;
        std::string message;
    };
    const std::vector<Case> cases{
        {"unknown kind", withShape("  object Shape1: TWidget\n  end\n"), "Error reading Shape1: Class TWidget not found"},
        {"unknown property", withShape("  object Shape1: TShape\n    Foo = 1\n  end\n"),
            "Error reading Shape1.Foo: Property Foo does not exist"},
        {"unknown field", withShape("  object Shape99: TShape\n  end\n"), "Error reading Shape99: Field Shape99 not found"},
        {"field of another kind", withShape("  object Shape1: TImage\n  end\n"),
            "Error reading Shape1: Field Shape1 not found"},
        {"same name twice", withShape("  object Shape1: TShape\n  end\n  object Shape1: TShape\n  end\n"),
            "Error reading Shape1: A component named Shape1 already exists"},
        {"word for a number", withShape("  object Shape1: TShape\n    Left = abc\n  end\n"),
            "Error reading Shape1.Left: Invalid property value"},
        {"number beyond 32 bits", withShape("  object Shape1: TShape\n    Left = 2147483648\n  end\n"),
            "Error reading Shape1.Left: Invalid property value"},
        {"number with junk", withShape("  object Shape1: TShape\n    Left = 12x\n  end\n"),
            "Error reading Shape1: Line 5: number expected"},
        {"unknown colour", withShape("  object Shape1: TShape\n    Brush.Color = clPink\n  end\n"),
            "Error reading Shape1.Brush.Color: Invalid property value"},
        {"unknown shape", withShape("  object Shape1: TShape\n    Shape = stStar\n  end\n"),
            "Error reading Shape1.Shape: Invalid property value"},
        {"string for a flag", withShape("  object Shape1: TShape\n    Visible = 'yes'\n  end\n"),
            "Error reading Shape1.Visible: Invalid property value"},
        {"unknown font style", withShape("  object Label1: TLabel\n    Font.Style = [fsShadow]\n  end\n"),
            "Error reading Label1.Font.Style: Invalid property value"},
        {"unterminated caption", withShape("  object Label1: TLabel\n    Caption = 'open\n  end\n"),
            "Error reading Label1: Line 5: unterminated string"},
        {"missing end", "object Form1: TForm1\n  object Shape1: TShape\n    Left = 1\n",
            "Error reading Shape1: Line 4: 'end' expected"},
        {"missing equals", withShape("  object Shape1: TShape\n    Left 1\n  end\n"),
            "Error reading Shape1: Line 5: '=' expected"},
        {"trailing junk", withShape("") + "garbage\n", "Error reading Form1: Line 5: end of description expected"},
        {"wrong form class", "object Form1: TForm2\nend\n", "Error reading Form1: Class TForm2 not found"},
        {"no object", "Left = 1\n", "Error reading TForm1: Line 1: 'object' expected"},
        {"empty", "", "Error reading TForm1: Line 1: 'object' expected"},
        {"odd hex", withShape("  object Image1: TImage\n    Picture.Data = {07544}\n  end\n"),
            "Error reading Image1: Line 5: odd number of hexadecimal digits"},
        {"bad bitmap signature",
            withShape("  object Image1: TImage\n    Picture.Data = {07544269746D61700E0000005858000000000000000000000000}\n  end\n"),
            "Error reading Image1.Picture.Data: Bitmap image is not valid"},
        {"missing picture file", withShape("  object Image1: TImage\n    Picture.Data = file 'nothing.bmp'\n  end\n"),
            "Error reading Image1.Picture.Data: Resource nothing.bmp not found"},
        {"unknown handler", withShape("  object Timer1: TTimer\n    OnTimer = Timer9Timer\n  end\n"),
            "Error reading Timer1.OnTimer: Invalid property value"},
        {"negative interval", withShape("  object Timer1: TTimer\n    Interval = -5\n  end\n"),
            "Error reading Timer1.Interval: Invalid property value"},
        {"nested object", withShape("  object Shape1: TShape\n    object Shape2: TShape\n    end\n  end\n"),
            "Error reading Shape1: Line 5: nested object not allowed in Shape1"},
    };
    for (const Case& c : cases) {
        // Adds the case's label to a failure, as the messages alone don't always tell which row of
        // the table went wrong.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadError(c.description), c.message);
    }
}

// An error keeps the kind it was raised with, and is named with the place
// it was read at once, however deep: a component's error passes the form's
// reading untouched.
TEST(Loader, ErrorsKeepTheirKindAndOneContext)
{
    struct Case {
        const char* what;
        std::string description;
        base::ErrorKind kind;
        const char* message;
    };
    // Syntax errors and unknown properties have the kind Read, while errors raised deeper, by the
    // class lookup, the naming of components, the bitmap or the resources, keep their own. Each
    // message has just one "Error reading". In the heading without a colon the component isn't
    // established yet, so the form is named instead.
    const std::vector<Case> cases{
        {"unknown kind", withShape("  object Shape1: TWidget\n  end\n"), base::ErrorKind::ClassNotFound,
            "Error reading Shape1: Class TWidget not found"},
        {"same name twice", withShape("  object Shape1: TShape\n  end\n  object Shape1: TShape\n  end\n"),
            base::ErrorKind::Component, "Error reading Shape1: A component named Shape1 already exists"},
        {"bad bitmap signature",
            withShape("  object Image1: TImage\n    Picture.Data = {07544269746D61700E0000005858000000000000000000000000}\n  end\n"),
            base::ErrorKind::InvalidGraphic, "Error reading Image1.Picture.Data: Bitmap image is not valid"},
        {"missing picture file", withShape("  object Image1: TImage\n    Picture.Data = file 'nothing.bmp'\n  end\n"),
            base::ErrorKind::ResourceNotFound, "Error reading Image1.Picture.Data: Resource nothing.bmp not found"},
        {"component's heading cut short", withShape("  object Shape1 TShape\n  end\n"), base::ErrorKind::Read,
            "Error reading Form1: Line 4: ':' expected"},
        {"nested object", withShape("  object Shape1: TShape\n    object Shape2: TShape\n    end\n  end\n"),
            base::ErrorKind::Read, "Error reading Shape1: Line 5: nested object not allowed in Shape1"},
        {"unknown form property", withShape("  Foo = 1\n"), base::ErrorKind::Read, "Error reading Form1.Foo: Property Foo does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh objects for each case, as a failed load may leave the form partly filled and a
        // second Shape1 would then be refused for its name.
        FixedTextEngine text;
        MapResources resources;
        prechod::TForm1 form({.textEngine = &text});
        try {
            loadFormFromText(form, c.description, resources);
            // ADD_FAILURE rather than FAIL, so that the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Loader, TimerThatCannotStartNamesItsHandlerProperty)
{
    // The service refuses the start although both property values are valid. The error must still
    // carry the place in the description, and that is OnTimer, not the Interval read before it.
    RecordingTimers timers;
    timers.refuse = true;
    EXPECT_EQ(loadError(withShape("  object Timer1: TTimer\n    Interval = 2500\n    OnTimer = Timer1Timer\n  end\n"),
                  &timers),
        "Error reading Timer1.OnTimer: Not enough timers available");
}

TEST(Loader, StoredDescriptionStartsTimer1ThenTimer4WithTheirIntervals)
{
    FixedTextEngine text;
    RecordingTimers timers;
    // The services are given by position: resources, text engine, timers, a fourth one left null
    // here, then dots per inch. With null for the resources the stored description is loaded.
    auto form = prechod::createForm1({nullptr, &text, &timers, nullptr, 96});
    // Comparing the whole list fixes the order, the intervals held at the start, and that no other
    // timer starts while loading.
    EXPECT_EQ(timers.started, (std::vector<std::string>{"Timer1/2500", "Timer4/5000"}));
    EXPECT_FALSE(form->loading());
}

// Loads the stored description at 96 dpi, where nothing is rescaled, and samples values of several
// kinds: numbers, enumerations, UTF-8 captions, flags, fonts and pictures.
TEST(Loader, FieldsAreBoundAndDefaultsKept)
{
    FixedTextEngine text;
    auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, 96});
    EXPECT_EQ(form->Shape7->Width(), 17);
    EXPECT_EQ(form->Shape12->Shape(), TShapeType::stCircle);
    EXPECT_EQ(form->Shape2->Shape(), TShapeType::stRectangle);
    EXPECT_EQ(form->Shape2->PenWidth(), 1);
    EXPECT_EQ(form->Label1->Caption(), "Necháš toho!");
    EXPECT_EQ(form->Label2->Caption(), "Počkej, něco tě zajede!");
    EXPECT_EQ(form->Label3->Caption(), "Tůdle nůdle dědo!");
    EXPECT_FALSE(form->Label1->Transparent());
    EXPECT_TRUE(form->Label2->Transparent());
    // ParentColor and Color are checked together on both labels: Label1 follows its parent and
    // shows green, while Label7 has a colour of its own and the flag is off.
    EXPECT_TRUE(form->Label1->ParentColor());
    EXPECT_EQ(form->Label1->Color(), clGreen);
    EXPECT_EQ(form->Label7->Color(), clWindow);
    EXPECT_FALSE(form->Label7->ParentColor());
    EXPECT_TRUE(form->Label7->Font().Bold);
    EXPECT_TRUE(form->Label7->Font().Underline);
    EXPECT_EQ(form->Label7->Font().Height, -107);
    EXPECT_EQ(form->Label7->Align(), TAlign::alClient);
    EXPECT_TRUE(form->Label4->Font().Bold);
    EXPECT_FALSE(form->Label4->Font().Italic);
    EXPECT_TRUE(form->Image1->Proportional());
    EXPECT_FALSE(form->Image3->Proportional());
    for (TImage* image : {form->Image1, form->Image3, form->Image11}) {
        EXPECT_TRUE(image->Transparent());
        // ASSERT, not EXPECT, because the next line dereferences the optional picture.
        ASSERT_TRUE(image->picture().has_value()) << image->Name();
        EXPECT_TRUE(image->picture()->transparent());
    }
    // Labels took the size of their captions, measured after loading.
    EXPECT_EQ(form->Label1->Width(), 12 * 8 + 2 * 8); // two letters take two UTF-8 bytes each
    // The label's font is 19 px high, and the engine adds 5.
    EXPECT_EQ(form->Label1->Height(), 24);
    // Label7 hidden keeps its measured box at the top-left corner.
    EXPECT_EQ(form->Label7->Left(), 0);
    // 107 px of font plus the engine's 5.
    EXPECT_EQ(form->Label7->Height(), 112);
}

// Halves are the point here: 5 * 1 / 2 is 2.5 and gives 3, and -2.5 gives -3, so a negative font
// height scales to the same size as a positive one. Elsewhere the nearest integer wins: -11 * 120
// / 96 is -13.75 and gives -14, and 353 * 16 / 13 is 434.46 and gives 434.
TEST(Density, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    for (auto [a, b, c, expected] : std::vector<Case>{{8, 96, 72, 11}, {8, 120, 72, 13}, {-11, 120, 96, -14},
             {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 1, 2, 4}, {-7, 1, 2, -4}, {176, 16, 13, 217}, {353, 16, 13, 434},
             {409, 16, 13, 503}, {1, 1, 3, 0}, {2, 1, 3, 1}}) {
        EXPECT_EQ(mulDiv(a, b, c), expected) << a << "*" << b << "/" << c;
    }
}

// The scene doesn't grow by 120/96. The window font goes from 11 to 14 px, "0" in that font
// measures 16 against the stored 13, and 16/13 scales the rest. Positions thus follow the font as
// it really measures, not the nominal density.
TEST(Density, At120DotsPerInchTheSceneGrowsByTheHeightOfZero)
{
    FixedTextEngine text; // "0" at 14 px measures 16
    auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, 120});
    EXPECT_EQ(form->Font.Height, -14);
    EXPECT_EQ(form->PixelsPerInch, 120);
    // 176 * 16 / 13 is 216.6, rounded to 217.
    EXPECT_EQ(form->Shape1->Left(), 217);
    EXPECT_EQ(form->Shape1->Top(), 0);
    EXPECT_EQ(form->Shape1->Width(), 217);
    EXPECT_EQ(form->Shape1->Height(), 503);
    // From the stored client size of 536 x 403: 659.7 rounds to 660, and 403 is 31 * 13, so the
    // height is exactly 31 * 16 = 496.
    EXPECT_EQ(form->currentClientWidth(), 660);
    EXPECT_EQ(form->currentClientHeight(), 496);
    // A label's 19 pixels read as 11 points at 120 dpi; MulDiv(11, 16, 13) = 14
    // points are 23 pixels there.
    EXPECT_EQ(form->Label1->Font().Height, -23);
    // The window's place and the timers stay unscaled.
    EXPECT_EQ(form->Left, 200);
    EXPECT_EQ(form->Top, 126);
    EXPECT_EQ(form->Timer1->Interval(), 2500u);
}

TEST(Density, NothingChangesWhenZeroMeasuresTheStoredHeight)
{
    struct Case {
        int dpi;
        int fontHeight;
    };
    // 96 to 103 keep the stored window font; "0" then measures 13 in this engine.
    for (auto [dpi, fontHeight] : std::vector<Case>{{96, -11}, {100, -11}, {103, -11}}) {
        FixedTextEngine text;
        auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, dpi});
        // At 103 dpi a plain mulDiv(-11, 103, 96) would be -11.8 and round to -12. The font is
        // expected to stay at -11 all the same, so the density alone doesn't decide its height in
        // this range.
        EXPECT_EQ(form->Font.Height, fontHeight) << dpi;
        EXPECT_EQ(form->currentClientWidth(), 536) << dpi;
        EXPECT_EQ(form->Shape1->Left(), 176) << dpi;
    }
}

} // namespace

namespace {

// A form that publishes one label field and nothing else.
class OneLabelForm final : public TForm {
public:
    using TForm::TForm;
    // Must equal the class in the description's heading, or loading ends with a "Class ... not
    // found" error.
    const char* className() const override { return "TOneLabelForm"; }
    TLabel* Label1 = nullptr;
    bool bindField(const std::string& name, TComponent* component) override
    {
        // The name and the type must both match. Each call overwrites Label1, so this form suits
        // descriptions with that single component. Returning false is what the loader reports as a
        // field that was not found.
        Label1 = name == "Label1" ? dynamic_cast<TLabel*>(component) : nullptr;
        return Label1 != nullptr;
    }
    std::vector<std::string> unboundFields() const override
    {
        // Label1 is reported until it is bound, so a description without it can't pass as
        // complete.
        return Label1 ? std::vector<std::string>{} : std::vector<std::string>{"Label1"};
    }
    // An empty event for any name, so this form has no handlers to offer a description.
    TNotifyEvent findMethod(const std::string&) override { return {}; }
};

// The label first gets its own height of -30, and the later ParentFont = True replaces it with the
// window's -15. Setting the height must not leave the flag off for good, nor may the label keep
// the size of the font it no longer has.
TEST(Loader, ParentFontTakesTheWindowsFontAndStaysOn)
{
    FixedTextEngine text;
    MapResources resources;
    OneLabelForm form({.textEngine = &text});
    loadFormFromText(form,
        "object Form1: TOneLabelForm\n  Font.Height = -15\n  object Label1: TLabel\n    Font.Height = -30\n"
        "    ParentFont = True\n  end\nend\n",
        resources);
    EXPECT_TRUE(form.Label1->ParentFont());
    EXPECT_EQ(form.Label1->Font().Height, -15);
    EXPECT_EQ(form.Label1->Height(), 15 + 5); // measured in the window's font
}

// A form that takes any component and publishes no fields, so a
// description of one or two components loads as it is.
class AnyComponentForm final : public TForm {
public:
    const char* className() const override { return "TAnyComponentForm"; }
    // Accepts the component without keeping a pointer, so tests fetch it again by name with
    // findComponent().
    bool bindField(const std::string&, TComponent*) override { return true; }
    TNotifyEvent findMethod(const std::string&) override { return {}; }
};

// Loads `properties` into the form itself and one shape; returns the error
// text or "loaded", and the form for a look at the values.
std::string loadLoose(AnyComponentForm& form, const std::string& formProperties, const std::string& shapeProperties = "")
{
    MapResources resources;
    try {
        loadFormFromText(form,
            "object Form1: TAnyComponentForm\n" + formProperties + "  object Shape1: TShape\n" + shapeProperties
                + "  end\nend\n",
            resources);
    } catch (const base::Error& e) {
        return e.what();
    }
    return "loaded";
}

// A number that is well formed but too large is an invalid value of Shape1.Left. Anything with a
// second sign, a missing digit or a stray character is no number, and gives the line instead.
TEST(Loader, NumbersTakeOneSignAndFit32Bits)
{
    struct Case {
        const char* stored;
        std::int64_t left; // when it loads
        const char* error; // else the message
    };
    const char* invalid = "Error reading Shape1.Left: Invalid property value";
    const char* notANumber = "Error reading Shape1: Line 3: number expected";
    // The limits depend on the sign: -$80000000 is INT32_MIN and loads, while $80000000 is one
    // above INT32_MAX and doesn't, so hexadecimal isn't taken as a bit pattern here. The long
    // values probe the reader's arithmetic: 18446744073709551616 is 2 to the 64th and would come
    // out as 0 if a 64-bit sum were allowed to wrap. A sign after the $ is refused too, even
    // behind a leading one.
    const Case cases[] = {
        {"176", 176, nullptr},
        {"-176", -176, nullptr},
        {"$B0", 176, nullptr},
        {"$b0", 176, nullptr},
        {"-$B0", -176, nullptr},
        {"0", 0, nullptr},
        {"-0", 0, nullptr},
        {"2147483647", INT32_MAX, nullptr},
        {"-2147483648", INT32_MIN, nullptr},
        {"$7FFFFFFF", INT32_MAX, nullptr},
        {"-$80000000", INT32_MIN, nullptr},
        {"2147483648", 0, invalid},
        {"-2147483649", 0, invalid},
        {"$80000000", 0, invalid},
        {"9223372036854775807", 0, invalid},
        {"-9223372036854775808", 0, invalid},
        {"9223372036854775808", 0, invalid},
        {"-9223372036854775809", 0, invalid},
        {"18446744073709551616", 0, invalid},
        {"99999999999999999999999999999", 0, invalid},
        {"$FFFFFFFFFFFFFFFFFFFF", 0, invalid},
        {"--176", 0, notANumber},
        {"--9223372036854775808", 0, notANumber},
        {"-$-8000000000000000", 0, notANumber},
        {"$-B0", 0, notANumber},
        {"$$B0", 0, notANumber},
        {"-", 0, notANumber},
        {"$", 0, notANumber},
        {"12x", 0, notANumber},
        {"$B0G", 0, notANumber},
        {"1_000", 0, notANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        AnyComponentForm form;
        const std::string result = loadLoose(form, "", std::string("    Left = ") + c.stored + "\n");
        if (c.error) {
            EXPECT_EQ(result, c.error);
            continue;
        }
        // Stops here on a failed load, since the shape looked up below might not exist and the
        // cast would give null.
        ASSERT_EQ(result, "loaded");
        EXPECT_EQ(dynamic_cast<TShape*>(form.findComponent("Shape1"))->Left(), c.left);
    }
}

TEST(Loader, ColoursAndIntervalsUseTheSameNumbers)
{
    struct Case {
        const char* properties;
        const char* result;
    };
    // Colours accept more than Left does: $FFFFFFFF loads although it is beyond INT32_MAX, and so
    // does -1. One more than $FFFFFFFF, or one less than INT32_MIN, is refused.
    const Case cases[] = {
        {"    Brush.Color = $FFFFFFFF\n", "loaded"},
        {"    Brush.Color = -1\n", "loaded"},
        {"    Brush.Color = $100000000\n", "Error reading Shape1.Brush.Color: Invalid property value"},
        {"    Brush.Color = -2147483649\n", "Error reading Shape1.Brush.Color: Invalid property value"},
        {"    Brush.Color = --1\n", "Error reading Shape1: Line 3: number expected"},
    };
    for (const Case& c : cases) {
        AnyComponentForm form;
        EXPECT_EQ(loadLoose(form, "", c.properties), c.result) << c.properties;
    }
    AnyComponentForm form;
    ASSERT_EQ(loadLoose(form, "", "    Brush.Color = -1\n"), "loaded");
    // -1 is kept as the same 32 bits read without a sign.
    EXPECT_EQ(dynamic_cast<TShape*>(form.findComponent("Shape1"))->BrushColor(), 0xFFFFFFFFu);
    // 4294967296 is 2 to the 32nd, which would turn into an interval of 0 if it were cut to 32
    // bits. This case uses loadError() because loadLoose() describes only a shape.
    EXPECT_EQ(loadError(withShape("  object Timer1: TTimer\n    Interval = 4294967296\n  end\n")),
        "Error reading Timer1.Interval: Invalid property value");
}

TEST(Loader, SizesBeyondTheLimitsAreInvalidPropertyValues)
{
    struct Case {
        const char* formProperties;
        const char* shapeProperties;
        const char* result;
    };
    // Each limit is tried at its last good value and just past it. The area counts as well as the
    // sides: 16384 x 2048 loads, 16384 x 16384 doesn't, and the side read second is blamed because
    // only then are both known. A Font.Height of -2147483648 has no positive counterpart in 32
    // bits, so a check that simply negated it would overflow. TextHeight may be 0, but
    // PixelsPerInch may not.
    const Case cases[] = {
        {"  ClientWidth = 16384\n  ClientHeight = 2048\n", "", "loaded"},
        {"  ClientWidth = 16385\n", "", "Error reading Form1.ClientWidth: Invalid property value"},
        {"  ClientWidth = 100000\n", "", "Error reading Form1.ClientWidth: Invalid property value"},
        {"  ClientHeight = 16385\n", "", "Error reading Form1.ClientHeight: Invalid property value"},
        {"  ClientHeight = -1\n", "", "Error reading Form1.ClientHeight: Invalid property value"},
        // Each side within bounds, the area beyond them: the second one fails.
        {"  ClientHeight = 16384\n  ClientWidth = 16384\n", "",
            "Error reading Form1.ClientWidth: Invalid property value"},
        {"  Font.Height = -1024\n", "", "loaded"},
        {"  Font.Height = -1025\n", "", "Error reading Form1.Font.Height: Invalid property value"},
        {"  Font.Height = -2000\n", "", "Error reading Form1.Font.Height: Invalid property value"},
        {"  Font.Height = -2147483648\n", "", "Error reading Form1.Font.Height: Invalid property value"},
        {"  Font.Height = 1025\n", "", "Error reading Form1.Font.Height: Invalid property value"},
        {"  TextHeight = 0\n", "", "loaded"},
        {"  TextHeight = -13\n", "", "Error reading Form1.TextHeight: Invalid property value"},
        {"  TextHeight = 1025\n", "", "Error reading Form1.TextHeight: Invalid property value"},
        {"  PixelsPerInch = 0\n", "", "Error reading Form1.PixelsPerInch: Invalid property value"},
        {"  PixelsPerInch = -96\n", "", "Error reading Form1.PixelsPerInch: Invalid property value"},
    };
    for (const Case& c : cases) {
        AnyComponentForm form;
        EXPECT_EQ(loadLoose(form, c.formProperties, c.shapeProperties), c.result) << c.formProperties;
    }
    // A label's font is held to the same bounds.
    MapResources resources;
    // One value well past the negative limit, one that can't be negated in 32 bits, and one just
    // past the positive limit.
    for (const char* height : {"-30000", "-2147483648", "1025"}) {
        OneLabelForm form;
        try {
            loadFormFromText(form,
                std::string("object Form1: TOneLabelForm\n  object Label1: TLabel\n    Font.Height = ") + height
                    + "\n  end\nend\n",
                resources);
            ADD_FAILURE() << height << " loaded";
        } catch (const base::Error& e) {
            EXPECT_STREQ(e.what(), "Error reading Label1.Font.Height: Invalid property value") << height;
        }
    }
}

// The embedded pictures, with the stored description replaced.
class EditedDescription final : public Resources {
public:
    // Takes the text by value and keeps it, as the spans handed out by find() point into this
    // object. It must therefore outlive the loading that uses it.
    explicit EditedDescription(std::string text)
        : m_text(std::move(text))
    {
    }
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
    {
        if (name == "TForm1")
            return std::span(reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size());
        // The embedded object is a temporary, so this relies on its spans pointing to data that
        // outlives it. storedDescription() relies on the same.
        return prechod::EmbeddedResources().find(name);
    }

private:
    std::string m_text;
};

std::string storedDescription()
{
    const auto bytes = prechod::EmbeddedResources().find("TForm1");
    // A missing resource gives an empty string, in which edited() and withoutComponent() find
    // nothing and so fail their expectations.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string();
}

// The stored description with `from` replaced by `to` (which must be there).
std::string edited(const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, so `from` must be long enough to single out the
    // intended place.
    std::string text = storedDescription();
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The expectation above has already failed the test when the text isn't found. The check only
    // keeps replace() from throwing on npos.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The stored description without the entry of `name`.
std::string withoutComponent(const std::string& name)
{
    std::string text = storedDescription();
    // The colon ends the name, so that a search for Image1 doesn't stop at Image11.
    const auto begin = text.find("  object " + name + ":");
    // An "end" indented by exactly two spaces closes a component of the form. The 7 added below is
    // the length of this text with both its newlines, so the erased piece runs through the end of
    // that line.
    const auto end = text.find("\n  end\n", begin);
    EXPECT_NE(begin, std::string::npos) << name;
    if (begin != std::string::npos && end != std::string::npos)
        text.erase(begin, end + 7 - begin);
    return text;
}

// Goes through createForm1() like the program itself, unlike loadError(), so the check for unbound
// fields and the rescaling are covered as well. The form made here is destroyed at once.
std::string createError(const std::string& description, int pixelsPerInch = 96)
{
    FixedTextEngine text;
    EditedDescription resources(description);
    try {
        prechod::createForm1({&resources, &text, nullptr, nullptr, pixelsPerInch});
    } catch (const base::Error& e) {
        return e.what();
    }
    return "loaded";
}

TEST(Loader, EveryFieldMustBeBound)
{
    struct Case {
        std::string description;
        const char* message;
    };
    // A missing component can be noticed only once the whole form has been read, so the form is
    // named and the message says "Component". A component without a matching field is refused at
    // its own entry, under its own name, and the message says "Field". The unedited description
    // comes first to show that the others fail because of their edits.
    const Case cases[] = {
        {storedDescription(), "loaded"},
        {withoutComponent("Image9"), "Error reading Form1: Component Image9 not found"},
        {withoutComponent("Shape1"), "Error reading Form1: Component Shape1 not found"},
        {withoutComponent("Timer6"), "Error reading Form1: Component Timer6 not found"},
        {withoutComponent("Label7"), "Error reading Form1: Component Label7 not found"},
        // The first unbound field in declaration order is named.
        {edited("object Image7: TImage", "object Image77: TImage"),
            "Error reading Image77: Field Image77 not found"},
        {edited("object Image9: TImage", "object Image9: TShape"), "Error reading Image9: Field Image9 not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(createError(c.description), c.message);
}

// With a text engine whose "0" is as high as the font plus 2 (13 for the
// stored -11), results beyond the limits leave the scene as stored.
TEST(Density, ResultsBeyondTheLimitsLeaveTheSceneUnscaled)
{
    struct Case {
        const char* what;
        std::string description;
        int dpi;
    };
    // The two-space indentation in the window font's edit picks the form's own Font.Height, not a
    // label's. In the last case the window font becomes 13 px, "0" measures 15, and the label goes
    // from 1000 px to 655 points, then 756, then 1155 px. That is over 1024 and also taller than
    // the rescaled window of 465.
    const Case cases[] = {
        // 13 times: 6968 x 5239 is more area than any client may have.
        {"TextHeight 1", edited("TextHeight = 13", "TextHeight = 1"), 96},
        // "0" measures 1002, 77 times the stored 13.
        {"window font 1000 px", edited("  Font.Height = -11\n  Font.Name", "  Font.Height = -1000\n  Font.Name"), 96},
        // The window font at 9600 dpi would be 1100 px.
        {"9600 dpi", storedDescription(), 9600},
        // A label's font grows beyond its limit.
        {"label font 1000 px", edited("Font.Height = -107", "Font.Height = -1000"), 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedTextEngine text;
        EditedDescription resources(c.description);
        auto form = prechod::createForm1({&resources, &text, nullptr, nullptr, c.dpi});
        // Values of the form, a shape and a label are all as stored. Rescaling is all or nothing:
        // one label that grows too large also keeps the window and the shapes from changing.
        EXPECT_EQ(form->currentClientWidth(), 536);
        EXPECT_EQ(form->currentClientHeight(), 403);
        EXPECT_EQ(form->Shape1->Left(), 176);
        EXPECT_EQ(form->Shape1->Height(), 409);
        EXPECT_EQ(form->Label1->Font().Height, -19);
    }
}

// On a very dense screen the captions grow past the limit of a stored font
// height, and may: a caption as tall as the rescaled window still fits.
TEST(Density, OnAVeryDenseScreenTheCaptionsGrowWithTheScene)
{
    FixedTextEngine text; // the window font at 1100 dpi is 126 px; "0" measures 128
    auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, 1100});
    // 536 * 128 / 13 is 5277.5, rounded to 5278, and 403 * 128 / 13 is exactly 3968. The area
    // stays below 16384 x 2048, so this scene may grow, unlike the ones in the test above.
    EXPECT_EQ(form->currentClientWidth(), 5278);
    EXPECT_EQ(form->currentClientHeight(), 3968);
    // 107 px at 1100 dpi read as 7 points; MulDiv(7, 128, 13) = 69 points.
    EXPECT_EQ(form->Label7->Font().Height, -1054);
}

// An engine that measures nothing gives no factor: nothing is divided by it.
TEST(Density, NoMeasurementNoRescaling)
{
    class ZeroEngine final : public TextEngine {
    public:
        int zero = 0;
        // The same height for any text and font, so the measured "0" is exactly `zero`.
        TextMetrics measure(const FontKey&, const std::string&) override { return {0, zero}; }
        std::shared_ptr<const TextMask> render(const FontKey&, const std::string&) override { return nullptr; }
    };
    // Zero, a negative height that would mirror the scene, and the one value that can't be negated
    // in 32 bits.
    for (int measured : {0, -13, INT32_MIN}) {
        ZeroEngine text;
        text.zero = measured;
        // At 120 dpi the scene would normally grow, as the earlier test shows, so the unchanged
        // numbers below come from the rejected measurement and not from the density.
        auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, 120});
        EXPECT_EQ(form->currentClientWidth(), 536) << measured;
        EXPECT_EQ(form->Shape1->Left(), 176) << measured;
    }
}

} // namespace
