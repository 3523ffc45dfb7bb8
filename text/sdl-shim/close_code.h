/* SDL_ttf.h wraps its declarations in begin_code.h and close_code.h. */
