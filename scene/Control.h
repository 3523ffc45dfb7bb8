#pragma once

#include "scene/Types.h"

#include <cstdint>
#include <string>
#include <variant>

namespace scene {

class Painter;
class TForm;
struct RowRuns;

class TObject {
public:
    virtual ~TObject() = default;
};

// The properties whose effective changes are reported to a ChangeObserver.
enum class Prop { Left, Top, Visible, BrushColor, Enabled };

// One effective change, its new value of the property's own kind: a
// coordinate for Left and Top, a truth value for Visible and Enabled, a
// colour for Brush.Color.
struct PropertyChange {
    Prop prop;
    std::variant<std::int32_t, bool, TColor> value;
};

class TComponent : public TObject {
public:
    const std::string& Name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    TForm* owner() const { return m_owner; }
    void setOwner(TForm* owner) { m_owner = owner; }
    virtual const char* className() const = 0;

protected:
    void reportChange(const PropertyChange& change);

private:
    std::string m_name;
    TForm* m_owner = nullptr;
};

enum class TAlign { alNone, alClient };

// A scene element: a box in client pixels that draws itself.
class TControl : public TComponent {
public:
    std::int32_t Left() const { return m_left; }
    std::int32_t Top() const { return m_top; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool Visible() const { return m_visible; }

    void setLeft(std::int32_t value);
    void setTop(std::int32_t value);
    void setWidth(std::int32_t value);
    void setHeight(std::int32_t value);
    void setVisible(bool value);

    Rect box() const { return Rect::fromBox(m_left, m_top, m_width, m_height); }

    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);

    // Draws with the painter's origin at the box's top-left corner, clipped.
    virtual void paint(Painter& painter) = 0;
    // True when drawing covers every pixel of the box.
    virtual bool isOpaque() const { return false; }
    // The runs of the pixels that painting writes, as things are now, with
    // where they lie in the box (`at`, local); null when painting may write
    // anywhere in the box. Moving or showing the element changes no other
    // pixel.
    virtual const RowRuns* paintedRuns(Rect& at) const;
    // The end-of-loading step.
    virtual void loaded() {}
    // Follows the client area's size while aligned to it.
    void realign();

protected:
    TControl(std::int32_t width, std::int32_t height);
    void setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    // Marks the whole box for redrawing: how the element looks changed.
    void invalidate();

private:
    // Marks, of the box, what painting writes: the element comes, goes or
    // moves, looking as it did.
    void invalidatePainted();

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_visible = true;
    TAlign m_align = TAlign::alNone;
};

} // namespace scene
