// Loading a unit's contents into memory: the generic load behind CQVPersistenceUnit::
// RetrieveFromServer and CQVPluginRepository::OpenPersistenceUnit (model/unit_loader.cpp), and
// the read-only copies a diff compares.
#pragma once

#include "model/internal.h"

namespace objmodel {

// Loads every model object of the unit (containers first, each made by the factory's creation
// for its class and placed in its container, else in the unit), then their physical properties
// (references resolved to loaded objects), text properties, members and features. The unit
// object's header must be loaded. Five queries, each linear in the unit's rows.
KDMRC LoadUnitContents(CQVObject* unit);

// A read-only copy of a stored unit with its contents, made through the factory and loaded
// without an access row, lock or any other write (a diff's side). The caller drops it.
KDMRC LoadUnitCopy(uint32_t id, CQVObject** unit);

// The id a unit is stored under, whatever current id a host switched it to.
uint32_t StoredUnitId(CQVObject* unit);

} // namespace objmodel
