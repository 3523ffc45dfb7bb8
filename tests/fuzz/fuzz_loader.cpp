// libFuzzer target: any bytes as the scene description of Form1, with the
// embedded pictures beside it. Loading must either give a complete form or
// fail with scene::Error. A form that loads is then played: shown (one full
// redraw), every tick due in the first 40 virtual seconds handled in order,
// and what they marked redrawn once. Text is measured by fixed numbers, so
// no font or display is needed.
#include "prechod/TForm1.h"
#include "scene/Error.h"
#include "scene/FrameBuffer.h"
#include "scene/Renderer.h"
#include "scene/Resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// "0" in the stored window font (11 px) is 13 px high, as on the screen
// the description was made for; other heights scale with the font.
class FixedTextEngine final : public scene::TextEngine {
public:
    scene::TextMetrics measure(const scene::FontSpec& font, const std::string& utf8) override
    {
        const int h = font.pixelHeight;
        const auto width = static_cast<std::int64_t>(utf8.size()) * std::max(1, h / 2);
        return {static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), h + 2, h};
    }
    std::shared_ptr<const scene::TextMask> render(const scene::FontSpec& font, const std::string& utf8) override
    {
        const scene::TextMetrics m = measure(font, utf8);
        // A striped mask of the measured size, held to a few MB.
        auto mask = std::make_shared<scene::TextMask>();
        mask->width = std::min(m.width, 4096);
        mask->height = std::min(m.lineHeight, 1024);
        mask->bits.resize(static_cast<std::size_t>(mask->width) * static_cast<std::size_t>(mask->height));
        for (std::size_t i = 0; i < mask->bits.size(); ++i)
            mask->bits[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 0);
        return mask;
    }
};

// Periodic timers on a virtual clock in milliseconds: the earliest due tick
// first, ties in start order; missed ticks are not made up.
class VirtualTimers final : public scene::TimerService {
public:
    void startTimer(scene::TTimer& timer) override
    {
        stopTimer(timer);
        m_entries.push_back({&timer, m_now + timer.Interval(), timer.Interval(), m_sequence++});
    }
    void stopTimer(scene::TTimer& timer) override
    {
        std::erase_if(m_entries, [&](const Entry& e) { return e.timer == &timer; });
    }

    // Handles the next tick due at or before `until`; false when none is.
    bool tickNext(std::int64_t until)
    {
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        if (next == m_entries.end() || next->due > until)
            return false;
        m_now = next->due;
        next->due += next->interval;
        scene::TTimer* timer = next->timer; // the handler may stop or restart it
        timer->tick();
        return true;
    }

private:
    struct Entry {
        scene::TTimer* timer;
        std::int64_t due;
        std::int64_t interval;
        std::uint64_t order;
    };
    std::vector<Entry> m_entries;
    std::int64_t m_now = 0;
    std::uint64_t m_sequence = 0;
};

// The input as the description, the embedded pictures beside it.
class FuzzResources final : public scene::Resources {
public:
    explicit FuzzResources(std::span<const std::uint8_t> description)
        : m_description(description)
    {
    }
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
    {
        if (name == "TForm1")
            return m_description;
        return scene::EmbeddedResources().find(name);
    }

private:
    std::span<const std::uint8_t> m_description;
};

constexpr std::int64_t kPlayMilliseconds = 40'000;
constexpr int kMaxTicks = 5'000;

void play(prechod::TForm1& form, VirtualTimers& timers)
{
    scene::FrameBuffer frame(form.clientWidth(), form.clientHeight(), scene::resolveColor(form.Color));
    form.invalidateAll();
    scene::redrawMarked(form, frame);
    for (int ticks = 0; ticks < kMaxTicks; ++ticks) {
        try {
            if (!timers.tickNext(kPlayMilliseconds))
                break;
        } catch (const std::exception&) {
            // The loop reports a handler's error in a box and goes on.
        }
    }
    scene::redrawMarked(form, frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FixedTextEngine text;
    VirtualTimers timers; // outlives the form, whose timers stop as they go
    FuzzResources resources({data, size});
    std::unique_ptr<prechod::TForm1> form;
    try {
        form = prechod::createForm1({&resources, &text, &timers, nullptr, 96});
    } catch (const scene::Error&) {
        return 0;
    }
    // Loaded means complete: every handler may rely on every field.
    if (!form->unboundFields().empty())
        __builtin_trap();
    play(*form, timers);
    return 0;
}
