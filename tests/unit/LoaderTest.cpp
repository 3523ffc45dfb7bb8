// Loading the scene description: the stored content step by step, and every
// kind of broken description ending in a clean error with the system's text.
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
    // Against the 13 that "0" measures at 11 pixels, this 16 gives the factor 16 / 13 on which the
    // numbers expected at 120 dots per inch rest.
    int zeroHeightAt14 = 16;
    TextMetrics measure(const FontSpec& font, const std::string& utf8) override
    {
        // Only the text "0" gets heights chosen by hand, because the scene's scaling is derived
        // from it. Its 13 at 11 pixels must stay the stored height, or the scene would scale at 96
        // dots per inch too.
        if (utf8 == "0")
            return {7, font.pixelHeight == 11 ? 13 : font.pixelHeight == 14 ? zeroHeightAt14 : font.pixelHeight + 2};
        // The width counts bytes, not letters, so an accented letter of two UTF-8 bytes is 16
        // pixels wide. The height is 5 more than the font's: 19 gives 24.
        return {static_cast<int>(utf8.size()) * 8, font.pixelHeight + 5};
    }
    std::shared_ptr<const TextMask> render(const FontSpec&, const std::string&) override
    {
        // An empty mask is enough, as these tests check sizes and properties but no drawn text.
        return std::make_shared<TextMask>();
    }
};

class MapResources final : public Resources {
public:
    // The transparent comparison std::less<> lets find() look up a string_view without building a
    // string first.
    std::map<std::string, std::string, std::less<>> entries;
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
    {
        auto it = entries.find(name);
        if (it == entries.end())
            return std::nullopt;
        // The span points into the string held by the map, so it is valid only while that entry
        // stays unchanged and the map lives.
        return std::span(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size());
    }
};

// Records the timers as they start, with what they had at that moment.
class RecordingTimers final : public TimerService {
public:
    std::vector<std::string> started;
    bool refuse = false;
    void startTimer(TTimer& t) override
    {
        // The refusal comes before the recording, so a timer that was refused never appears in the
        // list.
        if (refuse)
            throw Error("EOutOfResources", "Not enough timers available");
        // The interval is read at the moment of starting. A timer started before its interval was
        // set would therefore show up here with the wrong number.
        started.push_back(t.Name() + "/" + std::to_string(t.Interval()));
    }
    void stopTimer(TTimer&) override {}
};

// Loads into a fresh form and returns the error's text, or "loaded" if nothing was thrown, so a
// description accepted by mistake shows up as a plain mismatch. The engine and the resources are
// declared before the form and so outlive it.
std::string loadError(const std::string& description, TimerService* timers = nullptr)
{
    FixedTextEngine text;
    MapResources resources;
    prechod::TForm1 form;
    form.setTextEngine(&text);
    form.setTimerService(timers);
    try {
        loadFormFromText(form, description, resources);
    } catch (const Error& e) {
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
    MapResources none;
    prechod::TForm1 form;
    try {
        // No name is passed in; the resource looked for is named after the form's class, as the
        // message shows.
        loadForm(form, none);
        FAIL() << "loaded without a description";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Resource TForm1 not found");
        EXPECT_EQ(e.kind(), "EResNotFound");
    }
}

TEST(Loader, BrokenDescriptionsGiveCleanErrors)
{
    struct Case {
        const char* what;
        std::string description;
        std::string message;
    };
    // Two forms of message are expected. Text that cannot be parsed names the object and the line,
    // a value that is parsed but refused names the object and the property. Where no object has
    // been opened yet, the form's class name TForm1 stands in its place.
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
        SCOPED_TRACE(c.what);
        // The whole text is compared, so a change in wording, line counting or the path to the
        // property fails here.
        EXPECT_EQ(loadError(c.description), c.message);
    }
}

TEST(Loader, TimerThatCannotStartNamesItsHandlerProperty)
{
    RecordingTimers timers;
    // The timer has both interval and handler, and the error is expected at OnTimer, the property
    // read last: the start is tried when the handler is set. The service's own text must survive
    // behind the path.
    timers.refuse = true;
    EXPECT_EQ(loadError(withShape("  object Timer1: TTimer\n    Interval = 2500\n    OnTimer = Timer1Timer\n  end\n"),
                  &timers),
        "Error reading Timer1.OnTimer: Not enough timers available");
}

TEST(Loader, StoredDescriptionStartsTimer1ThenTimer4WithTheirIntervals)
{
    FixedTextEngine text;
    RecordingTimers timers;
    // The engine and the timers are handed over as plain pointers and must outlive the form, so
    // they are declared before it. The last value is the dots per inch.
    auto form = prechod::createForm1({nullptr, &text, &timers, nullptr, 96});
    // The comparison covers the order, the intervals at the moment of starting, and the absence of
    // any other timer.
    EXPECT_EQ(timers.started, (std::vector<std::string>{"Timer1/2500", "Timer4/5000"}));
    EXPECT_FALSE(form->loading());
}

TEST(Loader, FieldsAreBoundAndDefaultsKept)
{
    FixedTextEngine text;
    // Without a timer service the form still loads, so properties can be checked with nothing
    // running.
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
        // This must be an ASSERT, since the next line reads the picture and an empty optional must
        // not be dereferenced.
        ASSERT_TRUE(image->picture().has_value()) << image->Name();
        EXPECT_TRUE(image->picture()->transparent());
    }
    // Labels took the size of their captions, measured after loading.
    EXPECT_EQ(form->Label1->Width(), 12 * 8 + 2 * 8); // two letters take two UTF-8 bytes each
    // The font is 19 pixels high and the engine adds 5.
    EXPECT_EQ(form->Label1->Height(), 24);
    // Label7 hidden keeps its measured box at the top-left corner.
    EXPECT_EQ(form->Label7->Left(), 0);
    // The font's Height of -107 is measured as 107 pixels, and 107 + 5 = 112.
    EXPECT_EQ(form->Label7->Height(), 112);
}

TEST(Density, MulDivRoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    // The halves show the rule: 5 * 1 / 2 = 2.5 gives 3 and -2.5 gives -3. Other quotients go to
    // the nearest number, as 176 * 16 / 13 = 216.6 gives 217 and 353 * 16 / 13 = 434.5 (434.46)
    // gives 434.
    for (auto [a, b, c, expected] : std::vector<Case>{{8, 96, 72, 11}, {8, 120, 72, 13}, {-11, 120, 96, -14},
             {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 1, 2, 4}, {-7, 1, 2, -4}, {176, 16, 13, 217}, {353, 16, 13, 434},
             {409, 16, 13, 503}, {1, 1, 3, 0}, {2, 1, 3, 1}}) {
        EXPECT_EQ(mulDiv(a, b, c), expected) << a << "*" << b << "/" << c;
    }
}

TEST(Density, At120DotsPerInchTheSceneGrowsByTheHeightOfZero)
{
    FixedTextEngine text; // "0" at 14 px measures 16
    auto form = prechod::createForm1({nullptr, &text, nullptr, nullptr, 120});
    // At this font height "0" measures 16 instead of 13, which sets the factor for everything
    // below.
    EXPECT_EQ(form->Font.Height, -14);
    EXPECT_EQ(form->PixelsPerInch, 120);
    // The stored 176 becomes 176 * 16 / 13 = 216.6, rounded to 217. The plain ratio of densities,
    // 120 / 96, would give 220 instead.
    EXPECT_EQ(form->Shape1->Left(), 217);
    EXPECT_EQ(form->Shape1->Top(), 0);
    EXPECT_EQ(form->Shape1->Width(), 217);
    EXPECT_EQ(form->Shape1->Height(), 503);
    // The client area follows the same factor: 536 * 16 / 13 = 659.7, rounded to 660.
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
        EXPECT_EQ(form->Font.Height, fontHeight) << dpi;
        // With "0" at 13 the factor is 13 / 13, so the stored width 536 and the left edge 176 come
        // through unchanged although the density differs.
        EXPECT_EQ(form->currentClientWidth(), 536) << dpi;
        EXPECT_EQ(form->Shape1->Left(), 176) << dpi;
    }
}

} // namespace

namespace {

TEST(Loader, ParentFontTakesTheWindowsFontAndStaysOn)
{
    FixedTextEngine text;
    MapResources resources;
    prechod::TForm1 form;
    form.setTextEngine(&text);
    // The order in the text matters: the label's own height of -30 is set first, and ParentFont =
    // True after it must replace it with the window's -15. Had the label kept its own font, its
    // height would be 30 + 5 = 35 instead of 20.
    loadFormFromText(form,
        "object Form1: TForm1\n  Font.Height = -15\n  object Label1: TLabel\n    Font.Height = -30\n"
        "    ParentFont = True\n  end\nend\n",
        resources);
    EXPECT_TRUE(form.Label1->ParentFont());
    EXPECT_EQ(form.Label1->Font().Height, -15);
    EXPECT_EQ(form.Label1->Height(), 15 + 5); // measured in the window's font
}

} // namespace
