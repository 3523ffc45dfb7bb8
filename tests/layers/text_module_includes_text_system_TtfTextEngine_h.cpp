// Must not build: what the program and the text module agree on shows
// the program no engine (it opens the module, and links no font library).
#include "text/system/TtfTextEngine.h"
