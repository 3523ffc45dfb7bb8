// prechod's first instructions. SIGTERM and SIGINT are blocked here, before
// anything else, and the program proper then runs in place of this one with
// them still blocked (a signal mask outlives exec): from its first moment a
// termination request ends the program as a close does, exit code 0.
//
// The program proper links dozens of shared libraries, which the dynamic
// loader takes 5 to 25 ms to map and relocate before any of its code runs; a
// signal in that time would end it by its default action. This file links
// the C library alone, so that time shrinks to a fraction of a millisecond.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifndef PRECHOD_PROGRAM
#error "PRECHOD_PROGRAM: the program proper's path relative to this executable's folder"
#endif

int main(int, char** argv)
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigaddset(&termination, SIGINT);
    sigprocmask(SIG_BLOCK, &termination, nullptr);

    // The program proper lies in the same place relative to this executable
    // in the build tree and where it is installed; /proc/self/exe names this
    // file also when it was started through a link.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    char program[PATH_MAX + sizeof PRECHOD_PROGRAM];
    const char* name = argv[0] && argv[0][0] ? argv[0] : "prechod";
    if (length <= 0) {
        std::fprintf(stderr, "%s: cannot find where the program lies: /proc/self/exe: %s\n", name, std::strerror(errno));
        return 1;
    }
    self[length] = '\0';
    const char* slash = std::strrchr(self, '/');
    const int folder = slash ? static_cast<int>(slash - self) : 0;
    std::snprintf(program, sizeof program, "%.*s/%s", folder, self, PRECHOD_PROGRAM);
    // argv stays as it is: the program takes its name and title from argv[0].
    execv(program, argv);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", name, program, std::strerror(errno));
    return 1;
}
