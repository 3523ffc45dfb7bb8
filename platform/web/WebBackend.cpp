#include "platform/web/WebBackend.h"

#include "base/Error.h"
#include "platform/common/NearestIcon.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// The page's side lives in WebBackend.js; these are its entry points.
EM_JS(int, prechod_page_create, (const char* caption, const char* title, int width, int height,
                                 const std::uint8_t* icon, int iconWidth, int iconHeight), {
    return PrechodPage.createWindow(UTF8ToString(caption), UTF8ToString(title), width, height,
        icon ? HEAPU8.slice(icon, icon + iconWidth * iconHeight * 4) : null, iconWidth, iconHeight) ? 1 : 0;
});
EM_JS(void, prechod_page_show, (int shown), { PrechodPage.showWindow(shown != 0); });
EM_JS(void, prechod_page_destroy, (), { PrechodPage.destroyWindow(); });
EM_JS(void, prechod_page_put, (const std::uint8_t* rgba, int canvasWidth, int canvasHeight, int x, int y, int width, int height), {
    PrechodPage.put(rgba, canvasWidth, canvasHeight, x, y, width, height);
});
EM_JS(void, prechod_page_mark, (const char* name), { PrechodPage.mark(UTF8ToString(name)); });
EM_JS(void, prechod_page_report_timing, (), { PrechodPage.reportTiming(); });
EM_JS(void, prechod_page_error, (const char* title, const char* text), {
    PrechodPage.showError(UTF8ToString(title), UTF8ToString(text));
});
EM_JS(void, prechod_page_announce, (const char* text), { PrechodPage.announce(UTF8ToString(text)); });
// The codes the page's listeners report with are handed over here, from
// the one enum that defines them.
EM_JS(int, prechod_page_listen, (int visibility, int close, int restored, int pause, int resume), {
    return PrechodPage.listen({visibility: visibility, close: close, restored: restored, pause: pause,
        resume: resume}) ? 1 : 0;
});
EM_JS(void, prechod_page_ended, (), { PrechodPage.ended(); });
EM_JS(void, prechod_page_forget, (), { PrechodPage.forget(); });
EM_JS(void, prechod_page_wake_at, (double ms), { PrechodPage.wakeAt(ms); });

namespace platform::web {

namespace {

WebBackend* g_backend = nullptr; // the page has one window

} // namespace

namespace {

app::Time nanoseconds(double ms)
{
    return static_cast<app::Time>(std::llround(ms * 1e6));
}

} // namespace

app::Time PageClock::read()
{
    return set(emscripten_get_now());
}

app::Time PageClock::set(double ms)
{
    // Never backwards, whatever the browser's clamping of the clock does.
    m_now = std::max(m_now, m_story.story(nanoseconds(ms)));
    return m_now;
}

double PageClock::pageMs(app::Time story) const
{
    return static_cast<double>(m_story.page(story)) / 1e6;
}

bool PageClock::pause()
{
    return m_story.pause(nanoseconds(emscripten_get_now()));
}

bool PageClock::resume()
{
    return m_story.resume(nanoseconds(emscripten_get_now()));
}

WebBackend::WebBackend()
{
    g_backend = this;
    // The page shows from the start; one opened in a background tab starts
    // out unseen.
    m_visibility.mapped(true);
    if (!prechod_page_listen(static_cast<int>(PageEvent::Visibility), static_cast<int>(PageEvent::Close),
            static_cast<int>(PageEvent::Restored), static_cast<int>(PageEvent::Pause),
            static_cast<int>(PageEvent::Resume)))
        m_visibility.obscured(true);
}

WebBackend::~WebBackend()
{
    prechod_page_wake_at(-1.0);
    prechod_page_forget();
    g_backend = nullptr;
}

void WebBackend::createWindow(const app::WindowRequest& request)
{
    // The scene is made and its first picture composed by now.
    mark("composed");
    // The page shows one image: the one nearest 32 px, the size a tab shows
    // on a screen of two pixels a point. Only that one is asked for (the
    // others would be decoded at start-up for nothing); of what comes, the
    // nearest is taken all the same.
    const std::vector<app::WindowIcon> icons = request.iconImages(32);
    const app::WindowIcon* image = common::nearestIcon(icons, 32);
    std::vector<std::uint8_t> icon;
    if (image) {
        icon.reserve(image->pixels.size() * 4);
        for (std::uint32_t argb : image->pixels) {
            icon.push_back(static_cast<std::uint8_t>(argb >> 16));
            icon.push_back(static_cast<std::uint8_t>(argb >> 8));
            icon.push_back(static_cast<std::uint8_t>(argb));
            icon.push_back(static_cast<std::uint8_t>(argb >> 24));
        }
    }
    if (!prechod_page_create(request.caption.c_str(), request.applicationTitle.c_str(), request.clientWidth, request.clientHeight,
            icon.empty() ? nullptr : icon.data(), image ? image->width : 0, image ? image->height : 0))
        throw base::Error(base::ErrorKind::System, "The page gives no 2-D canvas to draw in");
    m_shown.resize(request.clientWidth, request.clientHeight);
}

void WebBackend::showWindow()
{
    prechod_page_show(1);
}

void WebBackend::hideWindow()
{
    prechod_page_show(0);
}

void WebBackend::destroyWindow()
{
    prechod_page_destroy();
}

app::WindowEvents WebBackend::pollEvents()
{
    app::WindowEvents events = std::exchange(m_pending, {});
    events.visible = m_visibility.change();
    return events;
}

void WebBackend::waitUntil(std::optional<app::Time>)
{
    throw base::Error(base::ErrorKind::Internal, "a page cannot wait: its loop runs from the browser's timers");
}

void WebBackend::present(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    const scene::Region changed = m_shown.update(frame, damage);
    for (const scene::Rect& r : changed.rects())
        prechod_page_put(m_shown.rgba(), m_shown.width(), m_shown.height(), static_cast<int>(r.left),
            static_cast<int>(r.top), static_cast<int>(r.width()), static_cast<int>(r.height()));
}

void WebBackend::showError(const std::string& title, const std::string& text)
{
    prechod_page_error(title.c_str(), text.c_str());
}

void WebBackend::drive(Pass pass, std::function<void(app::EventLoop::Idle::Reason)> ended)
{
    m_pass = std::move(pass);
    m_ended = std::move(ended);
    m_driving = true;
    passNow();
}

void WebBackend::passNow()
{
    if (m_clock.paused())
        return;
    m_clock.read();
    prechod_page_wake_at(pageMs(runPass()));
}

double WebBackend::timerPass(double nowMs)
{
    if (!m_driving || m_clock.paused())
        return -1.0;
    m_clock.set(nowMs);
    return pageMs(runPass());
}

double WebBackend::pageMs(std::optional<app::Time> wakeAt) const
{
    // The page's timer takes milliseconds as its clock reads them; none is -1.
    return wakeAt ? m_clock.pageMs(*wakeAt) : -1.0;
}

std::optional<app::Time> WebBackend::runPass()
{
    const app::EventLoop::Idle idle = m_pass();
    // Nothing due: no timer at all; an event brings the loop back.
    if (idle.reason == app::EventLoop::Idle::Reason::Waiting)
        return idle.wakeAt;
    m_driving = false;
    if (m_ended)
        std::exchange(m_ended, nullptr)(idle.reason);
    return std::nullopt;
}

void WebBackend::pageEvent(PageEvent event, bool value)
{
    switch (event) {
    case PageEvent::Visibility:
        m_visibility.obscured(!value);
        break;
    case PageEvent::Close:
        m_terminated = true;
        m_pending.closeRequested = true;
        break;
    case PageEvent::Restored:
        // The canvas was cleared: all of it is put again.
        m_shown.forget();
        m_pending.exposed = true;
        break;
    case PageEvent::Pause:
        // The pass due is not run: the story stands where it was last drawn.
        if (m_clock.pause())
            prechod_page_wake_at(-1.0);
        return;
    case PageEvent::Resume:
        if (!m_clock.resume())
            return;
        break;
    }
    if (m_driving)
        passNow();
}

void WebBackend::mark(const char* name)
{
    prechod_page_mark(name);
}

void WebBackend::announce(const std::string& text)
{
    prechod_page_announce(text.c_str());
}

void WebBackend::ended()
{
    prechod_page_ended();
}

void WebBackend::reportTiming()
{
    prechod_page_report_timing();
}

} // namespace platform::web

// Called by the page's listeners.
extern "C" EMSCRIPTEN_KEEPALIVE void prechod_page_event(int event, int value)
{
    if (platform::web::g_backend)
        platform::web::g_backend->pageEvent(static_cast<platform::web::WebBackend::PageEvent>(event), value != 0);
}

// Called by the page's timer, with its clock as read when it fired.
extern "C" EMSCRIPTEN_KEEPALIVE double prechod_page_timer(double nowMs)
{
    return platform::web::g_backend ? platform::web::g_backend->timerPass(nowMs) : -1.0;
}
