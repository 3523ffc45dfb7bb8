#pragma once

#include "scene/Components.h"
#include "scene/Region.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

// Hears of every effective change the animation makes (for the trace).
class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    virtual void propertyChanged(const TComponent& component, const PropertyChange& change) = 0;
    virtual void counterChanged(std::string_view name, std::int32_t value) = 0;
};

class Resources;

// Everything a form needs from its surroundings, handed to it once, when it
// is made. Fill it by name: `{.textEngine = &text, .pixelsPerInch = 120}`.
struct FormServices {
    // Where the loader finds the description and the pictures; the story's
    // own when null. Read only while the form is loaded.
    const Resources* resources = nullptr;
    TextEngine* textEngine = nullptr;
    TimerService* timerService = nullptr;
    ChangeObserver* observer = nullptr;
    // The screen's density, for the density check at the end of loading.
    int pixelsPerInch = kDefaultPixelsPerInch;
};

// The window as the scene sees it: stored properties, the components it
// owns, the drawing order and the redraw area.
class TForm : public TComponent {
public:
    explicit TForm(const FormServices& services = {});
    ~TForm() override;
    const char* className() const override { return "TForm"; }

    // Stored properties.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool AutoScroll = true;
    std::string Caption;
    std::int32_t ClientWidth = 0;  // as stored, applied at the end of loading (see currentClientWidth())
    std::int32_t ClientHeight = 0;
    TColor Color = 0xFF00000F;     // clBtnFace
    TFont Font;
    bool OldCreateOrder = false;
    int PixelsPerInch = kDefaultPixelsPerInch;
    int TextHeight = 0;

    // The client area as it is now (the stored ClientWidth and ClientHeight
    // are what the description asked for, before the window had its say).
    std::int32_t currentClientWidth() const { return m_clientWidth; }
    std::int32_t currentClientHeight() const { return m_clientHeight; }
    Rect clientRect() const { return {0, 0, m_clientWidth, m_clientHeight}; }
    // The window's client area changed size: aligned labels follow, and
    // everything is drawn again.
    void setClientSize(std::int32_t width, std::int32_t height);

    // Components in stored order; elements in drawing order.
    const std::vector<std::unique_ptr<TComponent>>& components() const { return m_components; }
    const std::vector<TControl*>& elements() const { return m_elements; }
    TComponent* adopt(std::unique_ptr<TComponent> component);
    TComponent* findComponent(std::string_view name) const;

    // Binds a component to the published field of its name; false if the
    // form has no such field or it is of another kind.
    virtual bool bindField(const std::string& name, TComponent* component) = 0;
    // The published fields that no component was bound to, in declaration
    // order. Loading fails unless this is empty, so the handlers can rely on
    // every field.
    virtual std::vector<std::string> unboundFields() const { return {}; }
    // The published handler of that name; empty if there is none.
    virtual TNotifyEvent findMethod(const std::string& name) = 0;
    // The form's word that, once this element is shown, no handler hides,
    // moves or resizes it or changes how it looks: an opaque one that covers
    // the client area, last in drawing order, means the picture is final.
    virtual bool keepsOnceShown(const TControl&) const { return false; }

    // True while the scene description is being read.
    bool loading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

    Region& region() { return m_region; }
    // Adds an element's box (client pixels) to the redraw area, unless
    // nothing of it can be seen: outside the client area, or under an opaque
    // element that is drawn later and stays unchanged. `Painted`: of the
    // box, only what the element paints can change (it comes, goes or
    // moves), and the redraw area's rows say so.
    enum class Marking { WholeBox, Painted };
    void mark(const TControl& element, const Rect& box, Marking marking = Marking::WholeBox);
    // The last element at or after `from` in drawing order that is visible,
    // opaque and whose box holds all of `area`: it paints every pixel there,
    // whatever lies beneath.
    std::optional<std::size_t> coverOf(const Rect& area, std::size_t from = 0) const;
    void invalidateAll();

    const FormServices& services() const { return m_services; }
    TextEngine* textEngine() const { return m_services.textEngine; }
    TimerService* timerService() const { return m_services.timerService; }
    ChangeObserver* observer() const { return m_services.observer; }

    // Frees the scene elements from the last to the first, then the timers
    // from the last to the first (which stops them).
    void destroyComponents();

private:
    std::vector<std::unique_ptr<TComponent>> m_components;
    std::vector<TControl*> m_elements;
    Region m_region;
    std::int32_t m_clientWidth = 0;
    std::int32_t m_clientHeight = 0;
    const FormServices m_services;
    bool m_loading = false;
};

} // namespace scene
