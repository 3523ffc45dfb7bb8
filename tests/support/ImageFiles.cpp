#include "ImageFiles.h"

#include "tools/image/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

bool writePngFile(const scene::FrameBuffer& frame, const std::string& path, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        setError(error, "cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    std::string reason;
    bool ok = image::writePng(frame, file, &reason);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok)
        setError(error, "cannot write " + path + ": " + reason);
    return ok;
}

bool readPng(const std::string& path, scene::FrameBuffer& frame, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        setError(error, "cannot read " + path + ": " + image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        setError(error, "cannot read " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    frame = scene::FrameBuffer(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const png_byte* p = &buffer[(static_cast<std::size_t>(y) * image.width + x) * 3];
            frame.setPixel(x, y, (scene::Pixel(p[0]) << 16) | (scene::Pixel(p[1]) << 8) | p[2]);
        }
    }
    return true;
}

} // namespace testing_support
