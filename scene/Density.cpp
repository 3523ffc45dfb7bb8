#include "scene/Density.h"

#include <cstdlib>

namespace scene {

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    std::int64_t num = std::int64_t(a) * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Half away from zero: round |num| / den, then give it num's sign.
    const std::int64_t q = (2 * std::llabs(num) + den) / (2 * den);
    return static_cast<std::int32_t>(num < 0 ? -q : q);
}

std::int32_t defaultFontHeight(int pixelsPerInch)
{
    return -mulDiv(8, pixelsPerInch, 72);
}

namespace {

FontSpec windowFontSpec(const TForm& form)
{
    return {form.Font.Name, std::abs(form.Font.Height), form.Font.Bold, form.Font.Italic, form.Font.Underline};
}

} // namespace

void applyDensity(TForm& form, int pixelsPerInch, TextEngine& engine)
{
    const int p = pixelsPerInch;
    if (p != form.PixelsPerInch && defaultFontHeight(p) != form.Font.Height)
        form.Font.Height = mulDiv(form.Font.Height, p, form.PixelsPerInch);
    form.PixelsPerInch = p;
    const std::int32_t m = engine.measure(windowFontSpec(form), "0").lineHeight;
    const std::int32_t d = form.TextHeight;
    if (m == d || d == 0)
        return;
    for (TControl* e : form.elements()) {
        const std::int32_t x = e->Left(), y = e->Top(), w = e->Width(), h = e->Height();
        const std::int32_t nx = mulDiv(x, m, d);
        const std::int32_t ny = mulDiv(y, m, d);
        e->setLeft(nx);
        e->setTop(ny);
        e->setWidth(mulDiv(wrapAdd(x, w), m, d) - nx);
        e->setHeight(mulDiv(wrapAdd(y, h), m, d) - ny);
        if (auto* label = dynamic_cast<TLabel*>(e)) {
            TFont font = label->Font();
            const std::int32_t points = -mulDiv(font.Height, 72, p);
            font.Height = -mulDiv(mulDiv(points, m, d), p, 72);
            label->setFont(font);
        }
    }
    form.ClientWidth = mulDiv(form.ClientWidth, m, d);
    form.ClientHeight = mulDiv(form.ClientHeight, m, d);
}

} // namespace scene
