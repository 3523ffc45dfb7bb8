#include "scene/Image.h"

#include "scene/Painter.h"
#include "scene/PictureSampling.h"

namespace scene {

TImage::TImage()
    : TControl(105, 105)
{
}

void TImage::pictureChanged()
{
    if (m_picture)
        m_picture->setTransparent(m_transparent);
    invalidate();
}

void TImage::setPictureData(std::optional<Picture> picture)
{
    m_picture = std::move(picture);
    pictureChanged();
}

void TImage::setStretch(bool value)
{
    if (value == m_flags.stretch)
        return;
    m_flags.stretch = value;
    pictureChanged();
}

void TImage::setProportional(bool value)
{
    if (value == m_flags.proportional)
        return;
    m_flags.proportional = value;
    pictureChanged();
}

void TImage::setCenter(bool value)
{
    if (value == m_flags.center)
        return;
    m_flags.center = value;
    pictureChanged();
}

void TImage::setTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    pictureChanged();
}

Rect TImage::drawnRect() const
{
    if (!m_picture)
        return {};
    return scene::drawnRect(m_picture->width(), m_picture->height(), Width(), Height(), m_flags);
}

void TImage::paint(Painter& painter)
{
    if (!m_picture || m_picture->empty())
        return;
    drawPicture(painter, *m_picture, drawnRect());
}

const RowRuns* TImage::paintedRuns(Rect& at) const
{
    if (!m_picture || m_picture->empty())
        return nullptr;
    at = drawnRect();
    const std::int64_t W = at.width();
    const std::int64_t H = at.height();
    // A picture too large to keep in runs is worked out only where it
    // shows, at each redraw.
    if (at.empty() || W > Picture::kMaxRunPixels / H)
        return nullptr;
    return &m_picture->runsAt(W, H);
}

bool TImage::isOpaque() const
{
    if (!m_picture || m_picture->transparent())
        return false;
    Rect r = drawnRect();
    return r.left <= 0 && r.top <= 0 && r.right >= Width() && r.bottom >= Height();
}

} // namespace scene
