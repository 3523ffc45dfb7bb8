#pragma once

#include "scene/Picture.h"
#include "scene/Placement.h"
#include "scene/TextEngine.h"
#include "scene/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace scene {

class Painter;
class TForm;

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
    // The end-of-loading step.
    virtual void loaded() {}
    // Follows the client area's size while aligned to it.
    void realign();

protected:
    TControl(std::int32_t width, std::int32_t height);
    void setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void invalidate();

private:
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_width;
    std::int32_t m_height;
    bool m_visible = true;
    TAlign m_align = TAlign::alNone;
};

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape final : public TControl {
public:
    TShape();
    const char* className() const override { return "TShape"; }

    TShapeType Shape() const { return m_shape; }
    void setShape(TShapeType shape);
    TColor BrushColor() const { return m_brushColor; }
    void setBrushColor(TColor color);
    TColor PenColor() const { return m_penColor; }
    void setPenColor(TColor color);
    int PenWidth() const { return m_penWidth; }
    void setPenWidth(int width);

    void paint(Painter& painter) override;

private:
    TShapeType m_shape = TShapeType::stRectangle;
    TColor m_brushColor = clWhite;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
};

class TImage final : public TControl {
public:
    TImage();
    const char* className() const override { return "TImage"; }

    // The picture read from a picture block; none for an unknown class name.
    void setPictureData(std::optional<Picture> picture);
    const std::optional<Picture>& picture() const { return m_picture; }

    bool Stretch() const { return m_flags.stretch; }
    bool Proportional() const { return m_flags.proportional; }
    bool Center() const { return m_flags.center; }
    bool Transparent() const { return m_transparent; }
    void setStretch(bool value);
    void setProportional(bool value);
    void setCenter(bool value);
    void setTransparent(bool value);

    Rect drawnRect() const;
    void paint(Painter& painter) override;
    bool isOpaque() const override;

private:
    void pictureChanged();

    std::optional<Picture> m_picture;
    PlacementFlags m_flags;
    bool m_transparent = false;
};

struct TFont {
    int Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    std::string Name = "MS Sans Serif";
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TLabel final : public TControl {
public:
    TLabel();
    const char* className() const override { return "TLabel"; }

    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string caption);
    TColor Color() const;
    void setColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool value);
    bool ParentFont() const { return m_parentFont; }
    void setParentFont(bool value);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool value);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);

    const TFont& Font() const { return m_font; }
    // Changes the font as a whole (size, style, colour), then fits the box.
    void setFont(const TFont& font);
    FontKey fontKey() const;

    void paint(Painter& painter) override;
    bool isOpaque() const override { return !m_transparent; }
    void loaded() override;

private:
    void adjustSize();

    std::string m_caption;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    bool m_parentFont = true;
    bool m_transparent = false;
    bool m_autoSize = true;
    TFont m_font;
    // The caption's glyphs as runs, kept while the text engine hands out the same mask.
    std::shared_ptr<const TextMask> m_glyphMask;
    RowRuns m_glyphRuns;
};

class TTimer;

using TNotifyEvent = std::function<void(TObject* sender)>;

// Starts and stops timers on the program's clock. Starting may fail with
// "Not enough timers available".
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual void startTimer(TTimer& timer) = 0;
    virtual void stopTimer(TTimer& timer) = 0;
};

class TTimer final : public TComponent {
public:
    TTimer() = default;
    ~TTimer() override;
    const char* className() const override { return "TTimer"; }

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    std::uint32_t Interval() const { return m_interval; }
    void setInterval(std::uint32_t value);
    const TNotifyEvent& OnTimer() const { return m_onTimer; }
    void setOnTimer(TNotifyEvent handler);

    // Calls the handler with the timer itself as Sender.
    void tick();
    bool running() const { return m_running; }

private:
    void updateTimer();

    bool m_enabled = true;
    std::uint32_t m_interval = 1000;
    TNotifyEvent m_onTimer;
    bool m_running = false;
};

} // namespace scene
