// Versions and snapshots of a unit in storage: a copy of the unit row (type 6, parent = the
// unit, relation 1) with every object of the unit copied under new ids, with their text and
// physical properties, subject-area members and features. Copies keep their origin ids, so a
// version pairs with the unit it was taken from; references, members and features between
// objects of the unit name the copies, references out of the unit stay as they are.
//
// Runs inside the caller's transaction (or one of its own). Cost: a few statements per object
// of the unit.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Snapshots {

struct VersionRow {
    std::string name;
    std::string description;
    int isArchive = 0;
    std::string login; // the creator recorded on the version row
    int64_t createdAt = 0;
};

// Copies the unit into a new version; *versionId receives its id. 36 when the unit is missing.
KDMRC CopyUnit(Db& db, uint32_t unitId, const VersionRow& row, uint32_t* versionId);

} // namespace Snapshots
} // namespace objmodel
