/*
 * Moves frame buffers to and from PNG files for tests. Writing hands an open file to
 * image::writePng, while reading uses libpng's simplified interface directly. Both add the path to
 * the error they throw.
 */
#include "ImageFiles.h"

#include "codec/DecodeError.h"
#include "tools/image/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testing_support {

void writePngFile(const scene::FrameBuffer& frame, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw image::WriteError("cannot write " + path + ": " + std::strerror(errno));
    // Holds the writer's error until the file is closed; a close error counts only when the writer
    // reported none.
    std::string reason;
    try {
        image::writePng(frame, file);
    } catch (const image::WriteError& e) {
        reason = e.what();
    }
    if (std::fclose(file) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (!reason.empty())
        throw image::WriteError("cannot write " + path + ": " + reason);
}

scene::FrameBuffer readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw codec::DecodeError(codec::Fault::Invalid, "cannot read " + path + ": " + image.message);
    // Set between the two read calls: libpng then converts to three bytes per pixel whatever the
    // file stores, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        // Copied out because the message lives inside `image`.
        const std::string message = image.message;
        png_image_free(&image);
        throw codec::DecodeError(codec::Fault::Invalid, "cannot read " + path + ": " + message);
    }
    scene::FrameBuffer frame(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // Rows are packed without padding: in a picture 10 wide, pixel (2, 1) starts at byte
            // (10 + 2) * 3 = 36.
            const png_byte* p = &buffer[(static_cast<std::size_t>(y) * image.width + x) * 3];
            frame.setPixel(x, y, (scene::Pixel(p[0]) << 16) | (scene::Pixel(p[1]) << 8) | p[2]);
        }
    }
    return frame;
}

} // namespace testing_support
