// What composing costs: the regions a whole story run redraws, composed
// again against a late state of the story, and one element kind at a time.
#include "prechod/TForm1.h"
#include "scene/Painter.h"
#include "scene/Picture.h"
#include "scene/Renderer.h"
#include "story/HeadlessStory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr app::Time kMillisecond = 1'000'000;
// Every redraw of the story, "Happy End" included.
constexpr app::Time kStoryEnd = 34'000 * kMillisecond;
// The last moment before "Happy End" covers the window: every actor that
// the end shows is on screen.
constexpr app::Time kBeforeHappyEnd = 33'810 * kMillisecond;

// Form1 on a virtual clock without a window, drawn once.
struct Story {
    story::HeadlessStory headless;
    prechod::TForm1* form = &headless.form();
    scene::FrameBuffer& frame = headless.frame();

    void runUntil(app::Time t) { headless.runUntil(t); }
};

std::unique_ptr<Story> startStory()
{
    return std::make_unique<Story>();
}

// Every rectangle the loop presents.
class RedrawRecorder final : public app::LoopObserver {
public:
    void regionRedrawn(app::Time, std::span<const scene::Rect> drawn) override
    {
        rects.insert(rects.end(), drawn.begin(), drawn.end());
    }
    std::vector<scene::Rect> rects;
};

// Plays the story to `until` and returns every rectangle the loop redrew.
std::vector<scene::Rect> recordRedraws(Story& s, app::Time until)
{
    RedrawRecorder recorder;
    s.headless.loop().addObserver(recorder);
    s.runUntil(until);
    s.headless.loop().removeObserver(recorder);
    return recorder.rects;
}

const std::vector<scene::Rect>& storyRegions()
{
    static const std::vector<scene::Rect> rects = [] {
        auto s = startStory();
        return recordRedraws(*s, kStoryEnd);
    }();
    return rects;
}

void composeRegions(benchmark::State& state, app::Time at)
{
    const auto& rects = storyRegions();
    auto s = startStory();
    s->runUntil(at);
    std::int64_t pixels = 0;
    for (const scene::Rect& r : rects)
        pixels += r.width() * r.height();
    for (auto _ : state) {
        for (const scene::Rect& r : rects)
            scene::redrawArea(*s->form, s->frame, r);
        benchmark::DoNotOptimize(s->frame.pixels().data());
    }
    state.counters["regions"] = static_cast<double>(rects.size());
    state.counters["us_per_region"] = benchmark::Counter(static_cast<double>(rects.size()) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rects.size()));
    state.SetBytesProcessed(state.iterations() * pixels * static_cast<std::int64_t>(sizeof(scene::Pixel)));
}

void BM_StoryRegions_BeforeHappyEnd(benchmark::State& state)
{
    composeRegions(state, kBeforeHappyEnd);
}
BENCHMARK(BM_StoryRegions_BeforeHappyEnd)->Unit(benchmark::kMillisecond);

void BM_StoryRegions_HappyEnd(benchmark::State& state)
{
    composeRegions(state, kStoryEnd);
}
BENCHMARK(BM_StoryRegions_HappyEnd)->Unit(benchmark::kMillisecond);

// --- One element kind at a time ---------------------------------------------

// Draws one element over the whole client area, as the renderer does.
void paintElement(benchmark::State& state, scene::TControl& (*pick)(prechod::TForm1&))
{
    auto s = startStory();
    scene::TControl& e = pick(*s->form);
    e.setVisible(true);
    for (auto _ : state) {
        scene::Painter painter(s->frame);
        painter.translate(e.Left(), e.Top());
        painter.addClip(scene::Rect::fromBox(0, 0, e.Width(), e.Height()));
        e.paint(painter);
        benchmark::DoNotOptimize(s->frame.pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FillClientArea(benchmark::State& state)
{
    auto s = startStory();
    for (auto _ : state) {
        scene::Painter painter(s->frame);
        painter.fillRect(s->frame.bounds(), scene::clGreen);
        benchmark::DoNotOptimize(s->frame.pixels().data());
    }
}
BENCHMARK(BM_FillClientArea);

void BM_Figure_Road(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Shape1; });
}
BENCHMARK(BM_Figure_Road);

void BM_Figure_Lamp(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Shape12; });
}
BENCHMARK(BM_Figure_Lamp);

// A 100 x 100 picture at its own size.
void BM_Picture_Walker(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Image3; });
}
BENCHMARK(BM_Picture_Walker);

// A 100 x 200 picture scaled to 92 x 185.
void BM_Picture_Scaled(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Image9; });
}
BENCHMARK(BM_Picture_Scaled);

// The 600 x 768 aeroplane, cut by the window.
void BM_Picture_Aeroplane(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& {
        // Its lower 403 rows fill the window's height.
        f.Image11->setTop(-365);
        return *f.Image11;
    });
}
BENCHMARK(BM_Picture_Aeroplane);

void BM_Label_Caption(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Label4; });
}
BENCHMARK(BM_Label_Caption);

void BM_Label_HappyEnd(benchmark::State& state)
{
    paintElement(state, [](prechod::TForm1& f) -> scene::TControl& { return *f.Label7; });
}
BENCHMARK(BM_Label_HappyEnd);

} // namespace
