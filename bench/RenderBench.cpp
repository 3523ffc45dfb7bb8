// What one redraw costs: the whole client area, and the steps the story
// redraws most often (the walker every 70 ms, the aeroplane every 10 ms).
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
