// Must not build: the scene layer may not include prechod/TForm1.h.
#include "prechod/TForm1.h"
