/*
 * Encodes a frame through libpng, one source row at a time: the row is widened, split into RGB
 * bytes and written `scale` times. Errors inside libpng come back by longjmp, not as return
 * values: keepPngError stores the message in a string that writePng owns, and writePng then frees
 * the libpng structs and throws the message as a WriteError.
 */
#include "tools/image/Png.h"

#include "tools/image/Enlarge.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace image {

namespace {

// libpng's complaint is kept for the message instead of going to stderr.
[[noreturn]] void keepPngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // Lands in the setjmp branch of writePng; libpng does not allow an error handler to return.
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

} // namespace

void writePng(const scene::FrameBuffer& frame, std::FILE* file, int scale)
{
    if (scale < 1 || scale > maxEnlargement)
        throw WriteError("cannot enlarge a picture " + std::to_string(scale) + " times");
    const std::size_t width = static_cast<std::size_t>(frame.width()) * scale;
    const std::size_t height = static_cast<std::size_t>(frame.height()) * scale;
    if (width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX)
        throw WriteError("a PNG of " + std::to_string(width) + " × " + std::to_string(height) + " is too large");
    std::string reason = "write error";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, keepPngError, ignorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw WriteError("out of memory");
    }
    // Both rows are allocated before setjmp: a jump would skip the destructors of objects made
    // after it, while these are released as the throw unwinds.
    std::vector<scene::Pixel> enlargedRow(width);
    std::vector<png_byte> row(width * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw WriteError(reason);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < frame.height(); ++y) {
        enlargeRow(frame.row(y), frame.width(), scale, enlargedRow.data());
        for (std::size_t x = 0; x < width; ++x) {
            // Each cast keeps the low byte only: 0x00123456 gives 0x12, 0x34, 0x56.
            row[3 * x] = static_cast<png_byte>(enlargedRow[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(enlargedRow[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(enlargedRow[x]);
        }
        // The same row again for every copy below it.
        for (int copy = 0; copy < scale; ++copy)
            png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace image
