#pragma once

// Every component a scene description can name, for the code that meets
// them all: the form, the loader, the story.
#include "scene/Control.h"
#include "scene/Image.h"
#include "scene/Label.h"
#include "scene/Shape.h"
#include "scene/Timer.h"
