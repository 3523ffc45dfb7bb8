#include "scene/Renderer.h"

#include "scene/Painter.h"

namespace scene {

void redrawArea(TForm& form, FrameBuffer& target, const Rect& requested)
{
    const Rect area = requested.intersected(form.clientRect()).intersected(target.bounds());
    if (area.empty())
        return;
    const auto& elements = form.elements();

    // Drawing may start at the last element that covers the whole area.
    const std::optional<std::size_t> cover = form.coverOf(area);
    const std::size_t first = cover.value_or(0);
    const bool covered = cover.has_value();

    Painter painter(target);
    painter.addClip(area);
    if (!covered)
        painter.fillRect(area, resolveColor(form.Color));
    for (std::size_t i = first; i < elements.size(); ++i) {
        TControl& e = *elements[i];
        if (!e.Visible() || !e.box().intersects(area))
            continue;
        PainterStateSaver saver(painter);
        painter.translate(e.Left(), e.Top());
        painter.addClip(Rect::fromBox(0, 0, e.Width(), e.Height()));
        e.paint(painter);
    }
}

std::vector<Rect> redrawMarked(TForm& form, FrameBuffer& target)
{
    std::vector<Rect> drawn;
    for (const Rect& r : form.region().rects()) {
        Rect clipped = r.intersected(form.clientRect()).intersected(target.bounds());
        if (clipped.empty())
            continue;
        redrawArea(form, target, clipped);
        drawn.push_back(clipped);
    }
    form.region().clear();
    return drawn;
}

} // namespace scene
