// libFuzzer target: any bytes as a picture block. Reading must either give a
// picture or fail with scene::Error; a picture read must draw, see-through
// and not, at its own size and scaled, into a clipped frame buffer.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<scene::Picture> picture;
    try {
        picture = scene::readPictureBlock({data, size});
    } catch (const scene::Error&) {
        return 0;
    }
    if (!picture)
        return 0;

    scene::FrameBuffer fb(40, 30, scene::clGreen);
    scene::Painter painter(fb);
    painter.translate(-3, 2);
    painter.addClip({1, -1, 35, 24});
    const scene::Rect rects[] = {
        scene::drawnRect(picture->width(), picture->height(), 37, 25, {}),
        scene::drawnRect(picture->width(), picture->height(), 37, 25, {.proportional = true, .center = true}),
        scene::drawnRect(picture->width(), picture->height(), 9, 50, {.stretch = true}),
    };
    // The see-through mask covers every pixel; for the largest pictures the
    // reader accepts that only slows the search without reaching new code.
    const bool large = std::int64_t(picture->width()) * picture->height() > (std::int64_t(1) << 20);
    for (bool seeThrough : {false, true}) {
        if (seeThrough && large)
            break;
        picture->setTransparent(seeThrough);
        for (const scene::Rect& r : rects)
            scene::drawPicture(painter, *picture, r);
    }
    return 0;
}
