#pragma once

#include "scene/Control.h"
#include "scene/Picture.h"
#include "scene/Placement.h"

#include <optional>

namespace scene {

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
    // The picture's runs at its drawn size, when it is kept in runs.
    const RowRuns* paintedRuns(Rect& at) const override;

private:
    void pictureChanged();

    std::optional<Picture> m_picture;
    PlacementFlags m_flags;
    bool m_transparent = false;
};

} // namespace scene
