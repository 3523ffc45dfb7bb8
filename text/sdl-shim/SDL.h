/* The few parts of SDL2 that SDL_ttf uses, for the Windows program: SDL_ttf
 * is built from Debian's own source package unchanged and renders into
 * surfaces of this header, so that its glyphs are the desktop's pixel for
 * pixel without a whole SDL in the program. Declarations follow SDL2's own
 * (SDL 2.26); only what SDL_ttf calls is here, and what the program calls
 * around it (text/ttf/), implemented in SdlShim.c. */
#ifndef PRECHOD_SDL_SHIM_H
#define PRECHOD_SDL_SHIM_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <malloc.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t Uint8;
typedef int8_t Sint8;
typedef uint16_t Uint16;
typedef int16_t Sint16;
typedef uint32_t Uint32;
typedef int32_t Sint32;
typedef uint64_t Uint64;
typedef int64_t Sint64;
typedef enum { SDL_FALSE = 0, SDL_TRUE = 1 } SDL_bool;

#define SDL_MAX_SINT32 ((Sint32)0x7FFFFFFF)

#define DECLSPEC
#define SDLCALL
#define SDL_INLINE inline
/* Static, so each source file that includes the header gets its own copy and no separate
   definition has to be linked. */
#define SDL_FORCE_INLINE static inline __attribute__((always_inline))
#define SDL_DEPRECATED

/* Code that tests SDL_VERSION_ATLEAST picks its SDL calls by these numbers, so raising them can
   select calls that are not declared here. */
#define SDL_MAJOR_VERSION 2
#define SDL_MINOR_VERSION 26
#define SDL_PATCHLEVEL 5
typedef struct SDL_version {
    Uint8 major;
    Uint8 minor;
    Uint8 patch;
} SDL_version;
/* 2.26.5 becomes 2000 + 2600 + 5 = 4605. Minor numbers above 9 run into the thousands, so results
   compare properly only within one major version. */
#define SDL_VERSIONNUM(X, Y, Z) ((X) * 1000 + (Y) * 100 + (Z))
#define SDL_COMPILEDVERSION SDL_VERSIONNUM(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL)
#define SDL_VERSION_ATLEAST(X, Y, Z) (SDL_COMPILEDVERSION >= SDL_VERSIONNUM(X, Y, Z))

/* A false condition gives an array of size -1, which does not compile; a true one gives size 1 and
   costs nothing at run time. */
#define SDL_COMPILE_TIME_ASSERT(name, x) typedef int SDL_compile_time_assert_##name[(x) * 2 - 1]

/* The chosen argument is evaluated twice, here and in SDL_max, so neither may have side effects. */
#define SDL_min(x, y) (((x) < (y)) ? (x) : (y))
#define SDL_max(x, y) (((x) > (y)) ? (x) : (y))

#define SDL_malloc malloc
#define SDL_realloc realloc
#define SDL_free free
#define SDL_memset memset
#define SDL_memcpy memcpy
#define SDL_strlen strlen
/* The memory lasts until the calling function returns, which is why SDL_stack_free expands to
   nothing. Used in a loop, it adds to the stack on each pass. */
#define SDL_stack_alloc(type, count) (type *)alloca(sizeof(type) * (count))
#define SDL_stack_free(data)

/* Counts 32-bit words, not bytes: 3 fills 12 bytes. dst must be aligned for a Uint32, and a count
   of zero writes nothing. */
SDL_FORCE_INLINE void SDL_memset4(void *dst, Uint32 val, size_t dwords)
{
    Uint32 *p = (Uint32 *)dst;
    while (dwords--)
        *p++ = val;
}

/* Gives 0 when the product fits and -1 when it does not; ret is written either way, with the
   wrapped product on overflow. The caller must test the result before using it as a size. */
SDL_FORCE_INLINE int SDL_size_mul_overflow(size_t a, size_t b, size_t *ret)
{
    return __builtin_mul_overflow(a, b, ret) ? -1 : 0;
}

SDL_FORCE_INLINE int SDL_size_add_overflow(size_t a, size_t b, size_t *ret)
{
    return __builtin_add_overflow(a, b, ret) ? -1 : 0;
}

SDL_FORCE_INLINE Uint16 SDL_Swap16(Uint16 x)
{
    /* The shift is done in int, so the cast has to drop the bits above 16: 0x1234 gives 0x123412,
       cut to 0x3412. */
    return (Uint16)((x << 8) | (x >> 8));
}

size_t SDL_utf8strlen(const char *str);

int SDL_SetError(const char *fmt, ...);
const char *SDL_GetError(void);
#define SDL_OutOfMemory() SDL_SetError("Out of memory")
void SDL_Log(const char *fmt, ...);

SDL_bool SDL_HasSSE2(void);
SDL_bool SDL_HasNEON(void);

typedef struct SDL_Color {
    Uint8 r;
    Uint8 g;
    Uint8 b;
    Uint8 a;
} SDL_Color;

typedef struct SDL_Palette {
    int ncolors;
    SDL_Color *colors;
    Uint32 version;
    int refcount;
} SDL_Palette;

typedef Uint32 SDL_PixelFormatEnum;
#define SDL_PIXELFORMAT_INDEX8 0x13000801u
#define SDL_PIXELFORMAT_ARGB8888 0x16362004u
/* The low byte of a format constant is its size in bytes: 0x13000801 gives 1 and 0x16362004 gives
   4. */
#define SDL_BYTESPERPIXEL(X) ((X) & 0xFF)

typedef struct SDL_PixelFormat {
    Uint32 format;
    SDL_Palette *palette;
    Uint8 BitsPerPixel;
    Uint8 BytesPerPixel;
} SDL_PixelFormat;

#define SDL_SWSURFACE 0
#define SDL_PREALLOC 0x00000001
#define SDL_SIMD_ALIGNED 0x00000008

/* The layout is not that of SDL2's own surface, so code that shares surfaces must all be compiled
   against this header and not be linked with a real SDL. */
typedef struct SDL_Surface {
    Uint32 flags;
    SDL_PixelFormat *format;
    int w, h;
    /* Bytes from one row to the next, which may be more than w times the bytes per pixel: step
       between rows by pitch, not by width. */
    int pitch;
    void *pixels;
    void *userdata;
    int locked;
    Uint32 colorkey;
    int has_colorkey;
    int refcount;
} SDL_Surface;

typedef enum { SDL_BLENDMODE_NONE = 0, SDL_BLENDMODE_BLEND = 1 } SDL_BlendMode;
#define SDL_ALPHA_OPAQUE 255

SDL_Surface *SDL_CreateRGBSurfaceWithFormatFrom(void *pixels, int width, int height, int depth, int pitch,
    Uint32 format);
void SDL_FreeSurface(SDL_Surface *surface);
int SDL_SetColorKey(SDL_Surface *surface, int flag, Uint32 key);
int SDL_SetSurfaceBlendMode(SDL_Surface *surface, SDL_BlendMode blendMode);
/* The program's own calls, around reading a rendered line's pixels. */
int SDL_LockSurface(SDL_Surface *surface);
void SDL_UnlockSurface(SDL_Surface *surface);

#define RW_SEEK_SET 0
#define RW_SEEK_CUR 1
#define RW_SEEK_END 2

/* A stream with no write call, and const pointers for the bytes it covers. SDL2's own struct has a
   write member between read and close, so the two are not interchangeable. */
typedef struct SDL_RWops {
    Sint64 (*size)(struct SDL_RWops *context);
    Sint64 (*seek)(struct SDL_RWops *context, Sint64 offset, int whence);
    size_t (*read)(struct SDL_RWops *context, void *ptr, size_t size, size_t maxnum);
    int (*close)(struct SDL_RWops *context);
    const Uint8 *base;
    const Uint8 *here;
    const Uint8 *stop;
} SDL_RWops;

/* Files are never opened: the faces are the program's own bytes. */
SDL_RWops *SDL_RWFromFile(const char *file, const char *mode);
/* The size is an int, so a caller that holds a size_t has to narrow it, and a block can have at
   most 2147483647 bytes. */
SDL_RWops *SDL_RWFromConstMem(const void *mem, int size);
Sint64 SDL_RWsize(SDL_RWops *context);
Sint64 SDL_RWseek(SDL_RWops *context, Sint64 offset, int whence);
Sint64 SDL_RWtell(SDL_RWops *context);
size_t SDL_RWread(SDL_RWops *context, void *ptr, size_t size, size_t maxnum);
int SDL_RWclose(SDL_RWops *context);

#ifdef __cplusplus
}
#endif

#endif
