// Where the object-model library's reviews open: QVInstallReviewCallback puts the change-control
// review (QVCllbckUpdateCallback) into the class factory in force, so that merges, updates and
// comparisons the library runs for this client show their script in the review window. A
// callback a host installed itself is kept. Called when the client connects; costs nothing.
#pragma once

#include "platform/win/types.h"

SUITE_EXPORT void QVInstallReviewCallback();
