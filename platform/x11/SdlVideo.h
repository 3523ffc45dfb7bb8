#pragma once

namespace platform::x11 {

// SDL's video on X11, from its hints to SDL_Quit: every hint the program
// sets is set before SDL reads any of them.
class SdlVideo {
public:
    // Throws app::BackendUnavailable when there is no display to open, and a
    // base::Error of kind System naming the cause when the process has run
    // out of descriptors.
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Sets the visual of the windows made from now on (SDL reads it when it
    // makes one): a TrueColor visual where the screen has one.
    void chooseWindowVisual();
};

} // namespace platform::x11
