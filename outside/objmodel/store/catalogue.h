// The repository's catalogue: classes, properties, features and permission types (qv_class,
// qv_property, qv_feature_def, qv_perm_type). Look-ups by name or id, and the registration rows of
// a plug-in's classes. Each runs one statement on the caller's connection (a registration row
// inside the caller's transaction); a look-up that finds nothing gives 0 (or "") with result 0.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {
namespace Catalogue {

// class_id, kind, name, is_plugin of every class.
KDMRC Classes(Db& db, HRTM* table);
// Whether a class of that name is registered.
KDMRC ClassExists(Db& db, const std::string& name, bool* exists);
// A plug-in class row (is_plugin 1) of that id, name (also its label), kind and unit class.
KDMRC InsertPluginClass(Db& db, int64_t classId, const std::string& name, int kind,
                        int64_t unitClassId);

// The text property (kind 4) of a name.
KDMRC TextPropId(Db& db, const std::string& name, int64_t* id);
// The physical property (kinds 1-3) of a name, of whatever class: the highest class id first.
KDMRC PhysPropIdAnyClass(Db& db, const std::string& name, int64_t* id);
// The physical property of a name for a class: the class's own row, else the any-class row (0).
KDMRC PhysPropIdForClass(Db& db, const std::string& name, int64_t classId, int64_t* id);
// As PhysPropIdForClass, where class id 65535 also stands for any class; the lowest id among
// rows of equal standing.
KDMRC PhysPropIdPreferringClass(Db& db, const std::string& name, int64_t classId, int64_t* id);
// A property of any kind of a name for a class: the class's own row, else the any-class row.
KDMRC PropIdForClass(Db& db, const std::string& name, int64_t classId, int64_t* id);
// The property of a name registered for exactly that class.
KDMRC PropIdOfClass(Db& db, const std::string& name, int64_t classId, int64_t* id);
// The name of a property id; found = false when unknown.
KDMRC PropName(Db& db, int64_t propId, std::string* name, bool* found);
// A property row.
KDMRC InsertProperty(Db& db, int64_t propId, const std::string& name, int64_t classId, int kind);

// The feature of a name / the name of a feature id.
KDMRC FeatureId(Db& db, const std::string& name, int64_t* id);
KDMRC FeatureName(Db& db, int64_t featureId, std::string* name);

// The permission type of a name in a context class; found = false when unknown.
KDMRC PermTypeId(Db& db, const std::string& contextClass, const std::string& name, int64_t* id,
                 bool* found);
// A permission type on a plug-in unit class (context kind 2) targeting that class.
KDMRC InsertPluginPermType(Db& db, int64_t permTypeId, const std::string& name,
                           const std::string& contextClass, int64_t targetClassId);

} // namespace Catalogue
} // namespace objmodel
