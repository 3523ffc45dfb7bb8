// prechod: the story of Form1 in a window on X11.
#include "program/X11Program.h"

int main(int argc, char** argv)
{
    return app::runProgram(program::x11Program(), argc, argv);
}
