// The identities of the report data engine's automation server: the type library, the one
// creatable class and the dual interfaces of its objects. The declared-only interfaces
// (IQProperty, IQProperties, IQDataGroupers) are listed too, since the type library carries them.
#pragma once

#include <cstring>

#include "platform/ole/unknwn.h"

// {7AABD4xx-63C5-11CE-9BEA-524153480001}: the engine's GUIDs differ only in their first word.
#define QENGINE_GUID(first)                                                                        \
    GUID {                                                                                         \
        first, 0x63C5, 0x11CE, {                                                                   \
            0x9B, 0xEA, 0x52, 0x41, 0x53, 0x48, 0x00, 0x01                                         \
        }                                                                                          \
    }

inline constexpr GUID LIBID_QEngine = QENGINE_GUID(0x7AABD491);
inline constexpr GUID CLSID_QEngine = QENGINE_GUID(0x7AABD490);
inline constexpr GUID IID_IQProperty = QENGINE_GUID(0x7AABD460);
inline constexpr GUID IID_IQProperties = QENGINE_GUID(0x7AABD461);
inline constexpr GUID IID_IQField = QENGINE_GUID(0x7AABD462);
inline constexpr GUID IID_IQFields = QENGINE_GUID(0x7AABD463);
inline constexpr GUID IID_IQSortBreak = QENGINE_GUID(0x7AABD464);
inline constexpr GUID IID_IQSortBreaks = QENGINE_GUID(0x7AABD465);
inline constexpr GUID IID_IQCalculation = QENGINE_GUID(0x7AABD466);
inline constexpr GUID IID_IQCalculations = QENGINE_GUID(0x7AABD467);
inline constexpr GUID IID_IQGroupBreak = QENGINE_GUID(0x7AABD468);
inline constexpr GUID IID_IQGroupBreaks = QENGINE_GUID(0x7AABD469);
inline constexpr GUID IID_IQDataGrouper = QENGINE_GUID(0x7AABD46A);
inline constexpr GUID IID_IQDataGroupers = QENGINE_GUID(0x7AABD46B);
inline constexpr GUID IID_IQDataset = QENGINE_GUID(0x7AABD46C);
inline constexpr GUID IID_IQDatasets = QENGINE_GUID(0x7AABD46D);
inline constexpr GUID IID_IQEngine = QENGINE_GUID(0x7AABD46E);
// The all-zero GUID: what an object's interface and library ids are until its constructor sets
// them.
inline constexpr GUID kEngineNullGuid = GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

constexpr const char kQEngineProgId[] = "OrvaneData.Engine";
constexpr int kQEngineMajorVersion = 3;
constexpr int kQEngineMinorVersion = 0;

inline bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
