// Must not build: the platform-free layer may not include what the backends share.
#include "platform/common/WindowVisibility.h"
