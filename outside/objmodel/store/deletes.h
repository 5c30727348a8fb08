// The rows of deleting an object tree: finding the tree, what each of its objects is, marking and
// logging it, and removing every row that names it. The caller decides which objects are logged
// and whose sessions end (between MarkTree and RemoveTree), inside one transaction of its own.
// Ids go to the server in lists of Sql::kIdsPerStatement; each step costs one statement per list
// (the tree walk: one query per object of the tree).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "store/store.h"

namespace objmodel {

// An object of a tree being deleted.
struct TreeObject {
    int64_t id = 0, classId = 0, unitId = 0;
};

namespace Deletes {
// The object and everything below it: contents by container and unit, and the versions taken of
// a unit (parent_rel 1), the root first, each id once.
KDMRC Tree(Db& db, int64_t rootId, std::vector<int64_t>* ids);
// The id, class and unit of each object of ids.
KDMRC Identify(Db& db, const std::vector<int64_t>& ids, std::vector<TreeObject>* out);
// Marks the tree's rows with the change number (their write locks first), logs the objects of
// logged in the deletion log, drops the log rows of the units going, marks what keeps a
// reference to the tree (subject areas losing members, owners of features on a display of the
// tree, owners of references to it) and clears references to it (a link reads 0). The units of
// the logged objects and of the objects marked for their references count as written by login
// (Db::WroteUnit).
KDMRC MarkTree(Db& db, int64_t change, const std::vector<int64_t>& ids,
               const std::vector<int64_t>& logged, const std::vector<int64_t>& units,
               const std::string& login);
// Removes the tree's properties, memberships, features, locks, accesses, assignments, user,
// profile and unit rows, then its object rows.
KDMRC RemoveTree(Db& db, const std::vector<int64_t>& ids);
} // namespace Deletes

} // namespace objmodel
