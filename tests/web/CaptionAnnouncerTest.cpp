// The captions a screen reader hears: each label's caption the first time
// it comes into view, in the story's order, and every change passed on.
#include "story/HeadlessStory.h"
#include "web/CaptionAnnouncer.h"

#include "scene/Components.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both kinds of notification go into one list, so a test can check their order relative to each
// other as well as their content.
struct Recorder final : scene::ChangeObserver {
    std::vector<std::string> heard;
    void propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change) override
    {
        // The property is written as its enumerator's number, so the expected strings depend on
        // the order of scene::Prop: Visible reads as 2 and Top as 1.
        heard.push_back(component.Name() + " " + std::to_string(static_cast<int>(change.prop)));
    }
    void counterChanged(std::string_view name, std::int32_t value) override
    {
        heard.push_back(std::string(name) + "=" + std::to_string(value));
    }
};

scene::PropertyChange visible(bool value) { return {scene::Prop::Visible, value}; }

TEST(CaptionAnnouncer, SaysALabelOnceWhenItFirstComesIntoView)
{
    scene::TLabel first;
    first.setName("Label1");
    first.setCaption("one");
    scene::TLabel second;
    second.setName("Label2");
    second.setCaption("two");
    scene::TLabel empty;
    empty.setName("Label3");
    scene::TShape shape;
    shape.setName("Shape1");
    std::vector<std::string> said;
    web::CaptionAnnouncer announcer([&](const std::string& caption) { said.push_back(caption); });

    announcer.propertyChanged(first, {scene::Prop::Left, 10}); // moved, not shown
    announcer.propertyChanged(shape, visible(true));           // no caption to say
    announcer.propertyChanged(empty, visible(true));           // nothing to say
    announcer.propertyChanged(first, visible(true));
    announcer.propertyChanged(first, visible(false));
    announcer.propertyChanged(second, visible(true));
    // The second showing of Label1 comes after Label2 was said, so a memory of only the last
    // caption would say "one" again and fail here.
    announcer.propertyChanged(first, visible(true)); // blinks back: said already
    EXPECT_EQ(said, (std::vector<std::string>{"one", "two"}));
}

TEST(CaptionAnnouncer, PassesEveryChangeOn)
{
    scene::TLabel label;
    label.setName("Label1");
    label.setCaption("one");
    Recorder next;
    int said = 0;
    // The announcer is given the address of next, so the recorder is declared first and outlives
    // it.
    web::CaptionAnnouncer announcer([&](const std::string&) { ++said; }, &next);
    announcer.propertyChanged(label, visible(true));
    announcer.propertyChanged(label, {scene::Prop::Top, 5});
    announcer.counterChanged("Timer4Ticks", 2);
    EXPECT_EQ(said, 1);
    EXPECT_EQ(next.heard, (std::vector<std::string>{"Label1 2", "Label1 1", "Timer4Ticks=2"}));
}

// The whole story: what is said is, in order, the caption of each label the
// nominal trace shows coming into view for the first time.
TEST(CaptionAnnouncer, TheStorySaysItsCaptionsInTheTracesOrder)
{
    std::vector<std::string> said;
    web::CaptionAnnouncer announcer([&](const std::string& caption) { said.push_back(caption); });
    // The story reports to the announcer through a pointer, so the announcer has to be declared
    // before it and outlive it.
    story::HeadlessStory story({.changes = &announcer});
    story.runUntil(app::milliseconds(40000));

    // Captions are read after the run, so the comparison relies on each label ending with the
    // caption it had when it was first shown.
    std::map<std::string, std::string> captions;
    for (const scene::TControl* element : story.form().elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            captions[label->Name()] = label->Caption();
    std::vector<std::string> expected;
    std::set<std::string> seen;
    std::ifstream trace(std::string(PRECHOD_SOURCE_DIR) + "/tests/golden/trace-nominal.txt");
    for (std::string line; std::getline(trace, line);) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            const auto suffix = word.find(".Visible=True");
            // The insert comes last, so only words that show a label enter the set, and a label
            // shown again is dropped. For "Label3.Visible=True" the suffix starts at 6, which
            // leaves "Label3" as the key to look up.
            if (word.rfind("Label", 0) == 0 && suffix != std::string::npos && seen.insert(word).second)
                expected.push_back(captions.at(word.substr(0, suffix)));
        }
    }
    // A trace that cannot be opened yields no lines, so the count stops the test here rather than
    // letting an empty list be compared.
    ASSERT_EQ(expected.size(), 7u) << "the trace shows seven captions";
    EXPECT_EQ(said, expected);
    EXPECT_EQ(said.back(), "Happy End");
}

} // namespace
