// libFuzzer target: any bytes as a picture block. Reading must either give a
// picture or fail with base::Error; a picture read must draw, see-through
// and not, at its own size and scaled, into a clipped frame buffer, and
// stretched over a box too large to keep its samples.
#include "scene/Error.h"
#include "scene/FrameBuffer.h"
#include "scene/Painter.h"
#include "scene/Picture.h"
#include "scene/PictureReader.h"
#include "scene/PictureSampling.h"
#include "scene/Placement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<scene::Picture> picture;
    try {
        picture = scene::readPictureBlock({data, size});
    } catch (const base::Error&) {
        return 0;
    }
    if (!picture)
        return 0;

    scene::FrameBuffer fb(40, 30, scene::clGreen);
    scene::Painter painter(fb);
    painter.translate(-3, 2);
    painter.addClip({1, -1, 35, 24});
    // The reader takes rows that the data does not hold as blank, so a
    // header of a few bytes makes a picture of millions of pixels. Drawn at
    // its own size, such a picture has every one of them sampled (the
    // samples are kept for the next redraw), which took most of each run
    // (44 ms for 253 x 258) and reaches no code that a smaller picture does
    // not: beyond 4096 pixels a picture is drawn scaled only. The
    // see-through mask covers every pixel too; beyond 64K it is left out.
    const std::int64_t pixels = std::int64_t(picture->width()) * picture->height();
    const bool drawnAtOwnSize = pixels <= (std::int64_t(1) << 12);
    const bool seeThroughToo = pixels <= (std::int64_t(1) << 16);
    std::vector<scene::Rect> rects{
        scene::drawnRect(picture->width(), picture->height(), 37, 25, {.proportional = true, .center = true}),
        scene::drawnRect(picture->width(), picture->height(), 9, 50, {.stretch = true}),
        // More samples than are kept: only the part in view is worked out.
        scene::drawnRect(picture->width(), picture->height(), 3000, 3000, {.stretch = true}),
    };
    if (drawnAtOwnSize)
        rects.push_back(scene::drawnRect(picture->width(), picture->height(), 37, 25, {}));
    for (bool seeThrough : {false, true}) {
        if (seeThrough && !seeThroughToo)
            break;
        picture->setTransparent(seeThrough);
        for (const scene::Rect& r : rects)
            scene::drawPicture(painter, *picture, r);
    }
    return 0;
}
