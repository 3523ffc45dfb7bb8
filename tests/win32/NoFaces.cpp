// No embedded faces: the program built with this instead of its generated
// Faces.cpp cannot start its text engine (tests/win32/test_error_box.sh).
#include "prechod/Resources.h"

namespace prechod {

std::span<const EmbeddedResource> faceResources()
{
    return {};
}

} // namespace prechod
