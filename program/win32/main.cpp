// prechod: the story of Form1 in a window on Windows, with the captions the
// desktop's text engine baked at every density Windows offers.
#include "program/win32/Win32Program.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    std::string path = program::win32::executablePath();
    char* argv[] = {path.data(), nullptr};
    return app::runProgram(
        program::win32::win32Program(platform::win32::showRequestOf(showCommand)), 1, argv);
}
