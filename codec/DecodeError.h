#pragma once

#include "base/Error.h"

#include <string>

namespace codec {

// What went wrong while decoding: the data ended before what had to be read
// was complete, or what was read cannot be what the format allows.
enum class Fault { Truncated, Invalid };

// The one error the readers of this folder raise, of kind Decode. The
// message says what was being read; each caller turns the fault into its own
// report. An exception rather than a status: a fault is found many calls deep
// in a walk over the bytes, and every caller handles it in one place (the
// writers' WriteError follows the same rule).
class DecodeError : public base::Error {
public:
    DecodeError(Fault fault, const std::string& what)
        : base::Error(base::ErrorKind::Decode, what)
        , m_fault(fault)
    {
    }
    Fault fault() const { return m_fault; }

private:
    Fault m_fault;
};

[[noreturn]] void truncated(const char* what);
[[noreturn]] void invalid(const char* what);

} // namespace codec
