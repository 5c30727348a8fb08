// The profiles of a "Permission Profiles" list as a row table: "Profiles" with the columns "Name"
// (text) and "Handle" (the profile's object handle), one row per profile in the list's order.
// The caller deletes the table; a list that cannot be iterated gives an empty table. Costs one
// row per profile.
#pragma once

#include "objmodel/qvtypes.h"
#include "rowtable/rowtable.h"

SUITE_EXPORT HRTM BuildProfileTable(HQVOBJ profiles);

// Whether the profile is the default one (its "IsDefault" is not 0).
SUITE_EXPORT bool QVIsDefaultProfile(HQVOBJ profile);
