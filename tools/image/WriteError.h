#pragma once

#include <stdexcept>
#include <string>

namespace image {

// The one error the writers of this folder raise, its message the full
// reason ("No space left on device", "a frame lies outside the canvas...").
// Exceptions rather than a status and an out-parameter: the readers they
// pair with already throw codec::DecodeError, a writer fails deep inside a
// library's callback where a status has to be carried out by hand, and the
// callers each catch in one place to name the file in their own message.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace image
