#pragma once

#include "base/Error.h"

#include <string>

namespace image {

// The one error the writers of this folder raise (of kind Write), its message the full
// reason ("No space left on device", "a frame lies outside the canvas...").
// Exceptions rather than a status and an out-parameter: the readers they
// pair with already throw codec::DecodeError, a writer fails deep inside a
// library's callback where a status has to be carried out by hand, and the
// callers each catch in one place to name the file in their own message.
class WriteError : public base::Error {
public:
    explicit WriteError(const std::string& message)
        : base::Error(base::ErrorKind::Write, message)
    {
    }
};

} // namespace image
