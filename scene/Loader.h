#pragma once

#include "scene/Form.h"
#include "scene/Resources.h"

#include <string_view>

namespace scene {

// Creates the form's components from the scene description stored under the
// form's class name, step by step: each component is created, named, bound
// to its field, appended to the drawing order and given its properties in
// stored order; then the density check, the client size and the
// end-of-loading step (the density is the form's services'). Errors are base::Error with the system's texts.
void loadForm(TForm& form, const Resources& resources);

// The same from a description given as text (for tests and tools).
void loadFormFromText(TForm& form, std::string_view description, const Resources& resources);

} // namespace scene
