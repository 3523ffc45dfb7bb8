/*
 * Ties SDL_ttf's start and quit to an object's lifetime; a constructor that throws runs no
 * destructor, so a failed start is not quit.
 */
#include "text/ttf/TtfLibrary.h"

#include "base/Error.h"

#include <SDL_ttf.h>

#include <string>

namespace text {

TtfLibrary::TtfLibrary()
{
    if (TTF_Init() != 0)
        throw base::Error(base::ErrorKind::Font, std::string("Cannot start the font renderer: ") + TTF_GetError());
}

TtfLibrary::~TtfLibrary()
{
    TTF_Quit();
}

void FontCloser::operator()(TTF_Font* font) const
{
    TTF_CloseFont(font);
}

} // namespace text
