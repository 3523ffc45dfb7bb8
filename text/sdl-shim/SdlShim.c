/* What SDL_ttf calls of SDL2 (see SDL.h): surfaces in memory, a reader of
 * bytes in memory, and the error text. One thread: the error is a plain
 * static buffer. */
#include "SDL.h"

#include <stdio.h>

/* Starts zeroed, so the error reads as an empty string until something fails; vsnprintf cuts
   longer messages to 255 characters. */
static char error_text[256];

/* The constant -1 lets a caller set the text and fail in one statement, as mem_seek does. */
int SDL_SetError(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    vsnprintf(error_text, sizeof error_text, fmt, args);
    va_end(args);
    return -1;
}

/* Hands out the shared buffer itself: the next SDL_SetError overwrites it, and success does not
   clear it. */
const char *SDL_GetError(void)
{
    return error_text;
}

void SDL_Log(const char *fmt, ...)
{
    (void)fmt;
}

SDL_bool SDL_HasSSE2(void)
{
    /* Every x86-64 processor has it. */
    return SDL_TRUE;
}

SDL_bool SDL_HasNEON(void)
{
    return SDL_FALSE;
}

size_t SDL_utf8strlen(const char *str)
{
    size_t n = 0;
    /* Bytes of the form 10xxxxxx continue a character and are not counted, so C3 A9 adds 1, not 2. */
    for (; *str; ++str)
        if ((*str & 0xC0) != 0x80)
            ++n;
    return n;
}

SDL_Surface *SDL_CreateRGBSurfaceWithFormatFrom(void *pixels, int width, int height, int depth, int pitch,
    Uint32 format)
{
    (void)depth;
    SDL_Surface *surface = calloc(1, sizeof *surface);
    SDL_PixelFormat *pixel_format = calloc(1, sizeof *pixel_format);
    /* Both allocations are checked together; free accepts the null one. */
    if (!surface || !pixel_format) {
        free(surface);
        free(pixel_format);
        SDL_OutOfMemory();
        return NULL;
    }
    pixel_format->format = format;
    /* The depth comes from the format, not from the depth argument: one byte per pixel gives 8
       bits. */
    pixel_format->BytesPerPixel = (Uint8)SDL_BYTESPERPIXEL(format);
    pixel_format->BitsPerPixel = (Uint8)(pixel_format->BytesPerPixel * 8);
    /* Other formats keep the null palette calloc left, which SDL_FreeSurface tests for. */
    if (format == SDL_PIXELFORMAT_INDEX8) {
        SDL_Palette *palette = calloc(1, sizeof *palette);
        SDL_Color *colors = malloc(256 * sizeof *colors);
        if (!palette || !colors) {
            free(palette);
            free(colors);
            free(pixel_format);
            free(surface);
            SDL_OutOfMemory();
            return NULL;
        }
        /* SDL's default palette: every entry white. */
        memset(colors, 0xFF, 256 * sizeof *colors);
        palette->ncolors = 256;
        palette->colors = colors;
        palette->refcount = 1;
        pixel_format->palette = palette;
    }
    /* Marks the pixels as the caller's, so SDL_FreeSurface leaves them alone unless the flags are
       changed later. */
    surface->flags = SDL_PREALLOC;
    surface->format = pixel_format;
    surface->w = width;
    surface->h = height;
    surface->pitch = pitch;
    surface->pixels = pixels;
    surface->refcount = 1;
    return surface;
}

void SDL_FreeSurface(SDL_Surface *surface)
{
    if (!surface)
        return;
    /* Aligned pixels start inside a larger block whose malloc pointer is stored just before them;
       that pointer must be freed, not pixels. This test comes first, so it wins over SDL_PREALLOC. */
    if (surface->flags & SDL_SIMD_ALIGNED)
        free(((void **)surface->pixels)[-1]);
    else if (!(surface->flags & SDL_PREALLOC))
        free(surface->pixels);
    if (surface->format->palette) {
        free(surface->format->palette->colors);
        free(surface->format->palette);
    }
    free(surface->format);
    free(surface);
}

/* Only records the key; no pixel is changed. */
int SDL_SetColorKey(SDL_Surface *surface, int flag, Uint32 key)
{
    surface->has_colorkey = flag;
    surface->colorkey = key;
    return 0;
}

int SDL_SetSurfaceBlendMode(SDL_Surface *surface, SDL_BlendMode blendMode)
{
    (void)surface;
    (void)blendMode;
    return 0;
}

/* SDL locks a surface only to decode one it keeps run-length encoded;
 * these never are, so their pixels are always there and a lock only
 * counts, as SDL's does. */
int SDL_LockSurface(SDL_Surface *surface)
{
    ++surface->locked;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface *surface)
{
    /* An unlock without a lock leaves the count at 0 instead of going negative. */
    if (surface->locked > 0)
        --surface->locked;
}

static Sint64 mem_size(SDL_RWops *context)
{
    return context->stop - context->base;
}

static Sint64 mem_seek(SDL_RWops *context, Sint64 offset, int whence)
{
    const Uint8 *to;
    switch (whence) {
    case RW_SEEK_SET: to = context->base + offset; break;
    case RW_SEEK_CUR: to = context->here + offset; break;
    case RW_SEEK_END: to = context->stop + offset; break;
    default: return SDL_SetError("Unknown value for 'whence'");
    }
    /* A target outside the block stops at its nearer end instead of failing, which keeps base <=
       here <= stop for mem_read. */
    if (to < context->base)
        to = context->base;
    if (to > context->stop)
        to = context->stop;
    context->here = to;
    return context->here - context->base;
}

static size_t mem_read(SDL_RWops *context, void *ptr, size_t size, size_t maxnum)
{
    const size_t left = (size_t)(context->stop - context->here);
    size_t total;
    /* A zero size would divide by zero below, and an overflowing product would give a wrong byte
       count. */
    if (size == 0 || SDL_size_mul_overflow(size, maxnum, &total))
        return 0;
    if (total > left)
        total = left;
    memcpy(ptr, context->here, total);
    context->here += total;
    /* Counts whole items only, though a partial one is copied and passed too: with 10 bytes left,
       3 items of 4 copy 10 bytes and return 2. */
    return total / size;
}

static int mem_close(SDL_RWops *context)
{
    /* Frees the reader alone; the bytes belong to whoever supplied them. */
    free(context);
    return 0;
}

SDL_RWops *SDL_RWFromFile(const char *file, const char *mode)
{
    (void)mode;
    SDL_SetError("Cannot open %s: no files are read", file);
    return NULL;
}

/* The bytes are borrowed, not copied, so they must outlive the reader. A size of 0 is accepted,
   and reads then return 0. */
SDL_RWops *SDL_RWFromConstMem(const void *mem, int size)
{
    SDL_RWops *context;
    if (!mem || size < 0) {
        SDL_SetError("No bytes to read");
        return NULL;
    }
    context = calloc(1, sizeof *context);
    if (!context) {
        SDL_OutOfMemory();
        return NULL;
    }
    context->size = mem_size;
    context->seek = mem_seek;
    context->read = mem_read;
    context->close = mem_close;
    context->base = mem;
    context->here = mem;
    context->stop = context->base + size;
    return context;
}

Sint64 SDL_RWsize(SDL_RWops *context) { return context->size(context); }
Sint64 SDL_RWseek(SDL_RWops *context, Sint64 offset, int whence) { return context->seek(context, offset, whence); }
/* A seek by 0 from the current position moves nothing and returns the offset from the start. */
Sint64 SDL_RWtell(SDL_RWops *context) { return context->seek(context, 0, RW_SEEK_CUR); }
size_t SDL_RWread(SDL_RWops *context, void *ptr, size_t size, size_t maxnum) { return context->read(context, ptr, size, maxnum); }
int SDL_RWclose(SDL_RWops *context) { return context->close(context); }
