// Row writes of one object by id: the object row's write mark (Touch), its name and description,
// text and physical properties, subject-area members and features. Each takes the repository's
// connection and plain values (never a CQVObject), runs inside the caller's transaction (or one of
// its own), first marks the object with the transaction's change number (Touch) and refuses an
// object id 0 or unknown with 36 before writing anything else. Each costs a few statements.
#pragma once

#include <stdint.h>

#include <string>

#include "store/store.h"

namespace objmodel {

// A physical property's stored value.
struct PhysValue {
    bool hasNumber = false, hasText = false;
    int64_t number = 0;
    std::string text;
    uint32_t refId = 0; // an object reference (0: none)
};

// A feature's stored rectangle and texts.
struct FeatureValue {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasTexts = false;
    std::string texts;
};

namespace Rows {
// True when an object row of that id exists.
bool Exists(Db& db, int64_t id);
// Marks the row with the transaction's change number; login is the writer recorded as updater,
// of the row and, at the commit, of its unit (Db::WroteUnit).
KDMRC Touch(Db& db, const std::string& login, uint32_t objectId);
// Touch, then the write.
KDMRC SetName(Db& db, const std::string& login, uint32_t objectId, const std::string& name);
KDMRC SetDescription(Db& db, const std::string& login, uint32_t objectId,
                     const std::string& description);
KDMRC SetTextProp(Db& db, const std::string& login, uint32_t objectId, long propId,
                  const std::string& value);
// A reference to an unknown object is refused with 36.
KDMRC SetPhysProp(Db& db, const std::string& login, uint32_t objectId, long propId,
                  const PhysValue& value);
KDMRC DeletePhysProp(Db& db, const std::string& login, uint32_t objectId, long propId);
// The area is touched; an unknown member is refused with 36; a present membership stays.
KDMRC AddMember(Db& db, const std::string& login, uint32_t areaId, uint32_t memberId);
KDMRC RemoveMember(Db& db, const std::string& login, uint32_t areaId, uint32_t memberId);
// Replaces the feature of that id and display (an unknown display is refused with 36).
KDMRC SetFeature(Db& db, const std::string& login, uint32_t objectId, long featureId,
                 uint32_t displayId, const FeatureValue& value);
} // namespace Rows

} // namespace objmodel
