// Must not build: the linux layer may not include prechod/TForm1.h.
#include "prechod/TForm1.h"
