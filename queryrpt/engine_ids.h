// The identities of the report data engine's automation server: the type library, the one
// creatable class and the dual interfaces of its objects (the declared-only interfaces
// IQProperty, IQProperties and IQDataGroupers among them, since the type library carries them),
// the ProgID and the library's version.
#pragma once

#include <cstring>

#include "platform/ole/unknwn.h"

// LIBID_QEngine, CLSID_QEngine and the IIDs, with the interfaces' declarations, come from the
// type library's source, queryrpt.idl.
#include "qengine_interfaces.h"

// The all-zero GUID: what an object's interface and library ids are until its constructor sets
// them.
inline constexpr GUID kEngineNullGuid = GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

constexpr const char kQEngineProgId[] = "OrvaneData.Engine";
constexpr int kQEngineMajorVersion = 3;
constexpr int kQEngineMinorVersion = 0;

inline bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
