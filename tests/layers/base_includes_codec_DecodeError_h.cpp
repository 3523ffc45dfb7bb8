// Must not build: the base of the errors, below every layer, may not include
// the codec.
#include "codec/DecodeError.h"
