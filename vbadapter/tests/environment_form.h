// The differences between a form as the forms generator's file mode writes it and the same form
// as the environment holds it once client mode has built it there.
#pragma once

#include <string>

namespace vbadapter_test {

// The form text as the environment holds the same form: without the file's version line and its
// header caption line, the 3-D panel under its registered class name, the font properties set on
// the control's font object, and a combo box's "Style" set before its other properties.
std::string AsBuiltInTheEnvironment(std::string fileText);

} // namespace vbadapter_test
