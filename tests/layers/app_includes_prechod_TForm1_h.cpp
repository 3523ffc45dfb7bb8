// Must not build: the app layer may not include prechod/TForm1.h.
#include "prechod/TForm1.h"
