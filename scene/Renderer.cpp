#include "scene/Renderer.h"

#include "scene/Painter.h"

namespace scene {

namespace {

// `area` narrowed to the rows and columns in it that `rows` says can have
// changed.
Rect changedPart(const Rect& area, const Region& rows)
{
    Rect part;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        const Region::Columns c = rows.columns(y, area);
        const Rect row{c.begin, y, c.end, y + 1};
        if (!row.empty())
            part = part.united(row);
    }
    return part;
}

void compose(TForm& form, FrameBuffer& target, const Rect& requested, const Region* rows)
{
    Rect area = requested.intersected(form.clientRect()).intersected(target.bounds());
    if (rows && rows->hasRows())
        area = changedPart(area, *rows);
    else
        rows = nullptr;
    if (area.empty())
        return;
    const auto& elements = form.elements();

    // Drawing may start at the last element that covers the whole area.
    const std::optional<std::size_t> cover = form.coverOf(area);
    const std::size_t first = cover.value_or(0);
    const bool covered = cover.has_value();

    Painter painter(target);
    painter.limitToRows(rows);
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

} // namespace

void redrawArea(TForm& form, FrameBuffer& target, const Rect& requested)
{
    compose(form, target, requested, nullptr);
}

std::vector<Rect> redrawMarked(TForm& form, FrameBuffer& target, Region* composed)
{
    std::vector<Rect> drawn;
    const Region& region = form.region();
    for (const Rect& r : region.rects()) {
        Rect clipped = r.intersected(form.clientRect()).intersected(target.bounds());
        if (clipped.empty())
            continue;
        // Of the rectangle, only what its rows say can have changed is
        // composed; the rest of it is in the frame as it is already. The
        // whole rectangle is what was redrawn all the same.
        compose(form, target, clipped, &region);
        drawn.push_back(clipped);
        if (composed)
            composed->addRowsOf(clipped, region);
    }
    form.region().clear();
    return drawn;
}

} // namespace scene
