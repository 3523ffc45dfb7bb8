/*
 * Runs the program without hooks; its result becomes the exit code.
 */
#include "app/sdl/Program.h"

int main(int argc, char** argv)
{
    return app::runProgram(argc, argv, {});
}
