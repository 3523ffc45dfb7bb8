#pragma once

#include <stdexcept>
#include <string>

namespace base {

// What kind of failure an error of the program is. The kind travels as a
// value; only a place that shows the error to someone turns it into a name
// (the start-up error box: app/Shell.h).
enum class ErrorKind {
    Read,             // a scene description or a stream that cannot be read
    ResourceNotFound, // a resource the scene names is not among the program's
    ClassNotFound,    // a scene description names a kind of component there is none of
    Component,        // a scene description makes two components of one name
    InvalidGraphic,   // a picture that is no valid bitmap
    Font,             // no text engine, or one that cannot measure or draw a caption
    OutOfResources,   // a timer that cannot be started
    Decode,           // bytes that are not what their format allows (codec/)
    Write,            // an output that cannot be written (the tools)
    Usage,            // a command line the replay tool cannot follow
    NoDisplay,        // no window system to open
    System,           // the system refused what the program asked for: a timer, a descriptor, a window
    Internal,         // one of the program's parts used against its own rules
};

// The one base of the program's own errors: a kind, a text that says what
// failed in the words the user reads, and the code address where it was
// raised (for the start-up error box). Errors of a folder that carry more
// (codec::DecodeError's fault) derive from it.
class Error : public std::runtime_error {
public:
    // Not inlined, so that the address taken is its caller's: where the
    // error was raised.
    [[gnu::noinline]] Error(ErrorKind kind, const std::string& message);

    ErrorKind kind() const { return m_kind; }
    const void* address() const { return m_address; }

private:
    ErrorKind m_kind;
    const void* m_address;
};

// What the user reads of any failure: its text, or, for memory that could
// not be had, "Out of memory" (the standard library says "std::bad_alloc").
std::string reasonOf(const std::exception& e);

} // namespace base
