// Versions and snapshots of a stored unit: a copy of the unit as it is stored now, holding its
// objects as they were (see store/snapshots.h), under the unit, read-only when opened.
#pragma once

#include <stdint.h>

#include "model/internal.h"

namespace objmodel {

// Saves a version of the unit object's stored unit; *id receives the version's id. 40 for an
// empty name, 36 when the object is not a stored unit, 41 without a session.
KDMRC SaveUnitVersion(CQVObject* unit, const char* name, const char* description, int isArchive,
                      uint32_t* id);

} // namespace objmodel
