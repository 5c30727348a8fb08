// How a paired object's own values compare with its twin's: the part of IsModified that every
// stored model object shares, whatever its class (features and owners are the classes' own).
#pragma once

#include "objmodel/qvobject.h"

namespace objmodel {

// True when the object's name, description, a text property it holds, or (when it keeps a
// property store) a stored physical property differs from its twin's; false without a twin.
// Only what the object holds counts: what only the twin holds is no difference. Cost: one look-up
// in the twin per property.
bool ValuesDifferFromTwin(CQVObject* object);

} // namespace objmodel
