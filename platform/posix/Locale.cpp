#include "platform/posix/Locale.h"

#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace platform::posix {

char32_t lowerCase(char32_t c)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 && c <= static_cast<char32_t>(WCHAR_MAX))
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

} // namespace platform::posix
