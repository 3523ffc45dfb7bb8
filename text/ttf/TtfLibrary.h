#pragma once

#include <memory>

typedef struct _TTF_Font TTF_Font;

namespace text {

// SDL_ttf, started for as long as an engine lives. It counts its users:
// every engine starts it and quits it once, so engines may come and go in
// any order. Throws base::Error (kind Font) when it cannot start.
class TtfLibrary {
public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

// A font SDL_ttf has opened, closed when it goes (before the engine's
// TtfLibrary, declared first, quits).
struct FontCloser {
    void operator()(TTF_Font* font) const;
};
using OpenFont = std::unique_ptr<TTF_Font, FontCloser>;

} // namespace text
