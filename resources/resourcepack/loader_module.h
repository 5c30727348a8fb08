// The module the pack's loaders load from (internal to the pack).
#pragma once

#include "platform/win/types.h"

namespace resourcepack {

// The loaders' module as the calling thread sees it: a thread that calls for the first time
// after the pack was loaded starts from the pack's own module.
HINSTANCE LoaderModule();
void SetLoaderModule(HINSTANCE module);

} // namespace resourcepack
