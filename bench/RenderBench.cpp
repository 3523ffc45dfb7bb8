// What one redraw costs: the whole client area, and the steps the story
// redraws most often (the walker every 70 ms, the aeroplane every 10 ms,
// also with the page's comparison of what it redrew).
#include "platform/web/CanvasMirror.h"
#include "prechod/TForm1.h"
#include "scene/Renderer.h"
#include "story/HeadlessStory.h"

#include <benchmark/benchmark.h>

namespace {

struct Scene {
    story::HeadlessStory story;
    prechod::TForm1* form = &story.form();
    scene::FrameBuffer& frame = story.frame();
};

void BM_RedrawWholeClientArea(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        scene::redrawArea(*s.form, s.frame, s.form->clientRect());
        benchmark::DoNotOptimize(s.frame.pixels().data());
    }
}
BENCHMARK(BM_RedrawWholeClientArea);

void BM_WalkerStep(benchmark::State& state)
{
    Scene s;
    std::int32_t left = 80;
    for (auto _ : state) {
        left = left >= 320 ? 80 : left + 12;
        s.form->Image1->setLeft(left);
        scene::redrawMarked(*s.form, s.frame);
    }
}
BENCHMARK(BM_WalkerStep);

void BM_AeroplaneStep(benchmark::State& state)
{
    Scene s;
    s.form->Image11->setVisible(true);
    std::int32_t top = -744;
    for (auto _ : state) {
        top = top >= 296 ? -744 : top + 8;
        s.form->Image11->setTop(top);
        scene::redrawMarked(*s.form, s.frame);
    }
}
BENCHMARK(BM_AeroplaneStep);

// The same step as the page takes it: the redraw, then the canvas's mirror
// comparing what was redrawn with what the canvas holds.
void BM_AeroplaneStepOnThePage(benchmark::State& state)
{
    Scene s;
    platform::web::CanvasMirror mirror;
    mirror.resize(s.frame.width(), s.frame.height());
    mirror.update(s.frame, scene::Region(s.frame.bounds()));
    s.form->Image11->setVisible(true);
    std::int32_t top = -744;
    for (auto _ : state) {
        top = top >= 296 ? -744 : top + 8;
        s.form->Image11->setTop(top);
        scene::Region damage;
        for (const scene::Rect& r : scene::redrawMarked(*s.form, s.frame))
            damage.add(r);
        benchmark::DoNotOptimize(mirror.update(s.frame, damage));
    }
}
BENCHMARK(BM_AeroplaneStepOnThePage);

// After "Happy End" every step changes only what lies under the caption.
void BM_StepUnderHappyEnd(benchmark::State& state)
{
    Scene s;
    s.form->Image11->setVisible(true);
    s.form->Label7->setVisible(true);
    scene::redrawMarked(*s.form, s.frame);
    std::int32_t top = 304;
    for (auto _ : state) {
        top += 8;
        s.form->Image11->setTop(top);
        benchmark::DoNotOptimize(scene::redrawMarked(*s.form, s.frame));
    }
}
BENCHMARK(BM_StepUnderHappyEnd);

} // namespace
