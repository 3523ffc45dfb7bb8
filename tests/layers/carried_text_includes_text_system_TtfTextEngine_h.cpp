// Must not build: the faces the program carries stand where there is no
// fontconfig (Windows), so their engine may not use the system's.
#include "text/system/TtfTextEngine.h"
