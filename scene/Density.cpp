#include "scene/Density.h"

#include "scene/Limits.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace scene {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero, in 64
// bits; c != 0 and |a * b| below 2^62.
std::int64_t mulDiv64(std::int64_t a, std::int64_t b, std::int64_t c)
{
    std::int64_t num = a * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Half away from zero: round |num| / den, then give it num's sign.
    const std::int64_t q = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    return num < 0 ? -q : q;
}

std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) - b);
}

bool withinFontLimit(std::int64_t height, std::int64_t limit = kMaxFontHeight)
{
    return height >= -limit && height <= limit;
}

} // namespace

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    // Beyond 32 bits the result wraps, as the system's does.
    return static_cast<std::int32_t>(mulDiv64(a, b, c));
}

std::int32_t defaultFontHeight(int pixelsPerInch)
{
    return -mulDiv(8, pixelsPerInch, 72);
}

namespace {

FontKey windowFontKey(const TForm& form, std::int32_t height)
{
    // |height| <= kMaxFontHeight, so the magnitude is no abs of INT32_MIN.
    return {form.Font.Name, height < 0 ? -height : height, form.Font.Bold, form.Font.Italic, form.Font.Underline};
}

// The rescaled fonts and client size, each checked against the limits
// before anything is changed.
struct Rescaled {
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::vector<std::int32_t> labelFontHeights; // one per label, in drawing order
};

std::optional<Rescaled> rescaled(const TForm& form, int p, std::int64_t m, std::int64_t d)
{
    Rescaled out;
    const std::int64_t width = mulDiv64(form.ClientWidth, m, d);
    const std::int64_t height = mulDiv64(form.ClientHeight, m, d);
    if (width < 0 || width > kMaxClientSide || height < 0 || height > kMaxClientSide
        || width * height > kMaxClientPixels)
        return std::nullopt;
    out.clientWidth = static_cast<std::int32_t>(width);
    out.clientHeight = static_cast<std::int32_t>(height);
    for (const TControl* e : form.elements()) {
        if (const auto* label = dynamic_cast<const TLabel*>(e)) {
            // The size in points at P, rescaled, and back to pixels at P.
            const std::int64_t points = -mulDiv64(label->Font().Height, 72, p);
            const std::int64_t fontHeight = -mulDiv64(mulDiv64(points, m, d), p, 72);
            // A caption grows with the scene: on a dense screen it may be as
            // tall as the rescaled window, but no taller.
            if (!withinFontLimit(fontHeight, std::max<std::int64_t>(kMaxFontHeight, height)))
                return std::nullopt;
            out.labelFontHeights.push_back(static_cast<std::int32_t>(fontHeight));
        }
    }
    return out;
}

void rescaleElements(TForm& form, std::int32_t m, std::int32_t d, const Rescaled& sizes)
{
    std::size_t labels = 0;
    for (TControl* e : form.elements()) {
        const std::int32_t x = e->Left(), y = e->Top(), w = e->Width(), h = e->Height();
        const std::int32_t nx = mulDiv(x, m, d);
        const std::int32_t ny = mulDiv(y, m, d);
        e->setLeft(nx);
        e->setTop(ny);
        e->setWidth(wrapSub(mulDiv(wrapAdd(x, w), m, d), nx));
        e->setHeight(wrapSub(mulDiv(wrapAdd(y, h), m, d), ny));
        if (auto* label = dynamic_cast<TLabel*>(e)) {
            TFont font = label->Font();
            font.Height = sizes.labelFontHeights[labels++];
            label->setFont(font);
        }
    }
    form.ClientWidth = sizes.clientWidth;
    form.ClientHeight = sizes.clientHeight;
}

} // namespace

void applyDensity(TForm& form, int pixelsPerInch, TextEngine& engine)
{
    const int p = pixelsPerInch;
    // A screen that reports no density is taken to be the description's own.
    if (p <= 0 || form.PixelsPerInch <= 0)
        return;
    std::int32_t fontHeight = form.Font.Height;
    if (p != form.PixelsPerInch && defaultFontHeight(p) != form.Font.Height) {
        const std::int64_t scaled = mulDiv64(form.Font.Height, p, form.PixelsPerInch);
        if (!withinFontLimit(scaled))
            return;
        fontHeight = static_cast<std::int32_t>(scaled);
    }
    form.Font.Height = fontHeight;
    form.PixelsPerInch = p;
    const std::int32_t m = engine.measure(windowFontKey(form, fontHeight), "0").lineHeight;
    const std::int32_t d = form.TextHeight;
    // Without a stored text height, or a measurement, there is nothing to
    // rescale by; a measurement beyond any font leaves the scene as it is too.
    if (m == d || d <= 0 || m <= 0 || m > 2 * kMaxFontHeight)
        return;
    if (const std::optional<Rescaled> sizes = rescaled(form, p, m, d))
        rescaleElements(form, m, d, *sizes);
}

} // namespace scene
