// The in-memory process-to-data model (`zlx_model`): the records of a ".zlx" file with their
// texts, and the run-time block that the queries keep their walks, sort and busy cursors in.
//
// Each record keeps its file bytes as read, so bytes the library does not interpret go back to
// the file unchanged; the named fields are read and set in place through the accessors. The
// text slots of the file bytes are not used in memory: a record's texts live beside its bytes,
// and the writer derives a present record's slots from them (a record that is not present
// keeps its slots as read). A record is present when its present byte is nonzero; activities
// and arrows carry their mark in bit 7 of that byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/byte_order.h"
#include "platform/win/types.h"

namespace exchange {

constexpr uint8_t kMarkBit = 0x80;
constexpr int32_t kExcludedBit = INT32_MIN; // bit 31 of an id
constexpr int32_t kNewBit = 0x40000000;     // bit 30 of an id

// A counted text as the file holds it: the bytes before the terminating zero (which may hold
// zeros of their own, carried as read).
using Text = std::optional<std::string>;

inline const char* CStr(const Text& t) {
    return t ? t->c_str() : nullptr;
}

template <size_t N> struct RecordBytes {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> raw{};
    int16_t I16(size_t at) const { return GetI16(raw.data() + at); }
    int32_t I32(size_t at) const { return GetI32(raw.data() + at); }
    void SetI16(size_t at, int16_t v) { PutU16(raw.data() + at, static_cast<uint16_t>(v)); }
    void SetI32(size_t at, int32_t v) { PutU32(raw.data() + at, static_cast<uint32_t>(v)); }
};

// 16 bytes: 0 name slot, 4 second-text slot, 8 parent index, 10 present byte with the mark.
struct ZlxActivity : RecordBytes<16> {
    static constexpr size_t kTexts = 2;
    static constexpr size_t kPresent = 10;
    Text texts[kTexts]; // name, second text
    int16_t Parent() const { return I16(8); }
};

// 16 bytes: 0 name slot, 4 second-text slot, 8 present byte with the mark.
struct ZlxArrow : RecordBytes<16> {
    static constexpr size_t kTexts = 2;
    static constexpr size_t kPresent = 8;
    Text texts[kTexts];
};

// 32 bytes: 0 name slot, 4 second-text slot, 8 id, 12 alternative id, 16 and 18 the two
// assigned values, 20 present byte.
struct ZlxEntity : RecordBytes<32> {
    static constexpr size_t kTexts = 2;
    static constexpr size_t kPresent = 20;
    Text texts[kTexts];
    int32_t Id() const { return I32(8); }
    int32_t AltId() const { return I32(12); }
};

// 64 bytes: 0 role-name slot, 4 base-name slot, 8 third-text slot, 20 id, 24 assigned value,
// 28 alternative id, 32 owning entity, 34 assigned 16-bit value, 36 present byte.
struct ZlxEntAttr : RecordBytes<64> {
    static constexpr size_t kTexts = 3;
    static constexpr size_t kPresent = 36;
    Text texts[kTexts]; // role name, base name, third text
    int32_t Id() const { return I32(20); }
    int32_t AltId() const { return I32(28); }
    int16_t Owner() const { return I16(32); }
};

// 8 bytes, three arrays: 0 arrow; then first (2 entity, 4 entity-attribute), second (2 activity,
// 4 entity, 6 usage, 7 role letter), third (2 activity, 4 entity-attribute, 6 usages, 7 letter).
struct ZlxAssoc : RecordBytes<8> {
    int16_t Arrow() const { return I16(0); }
    int16_t Field2() const { return I16(2); }
    int16_t Field4() const { return I16(4); }
    uint8_t& Usage() { return raw[6]; }
    uint8_t Usage() const { return raw[6]; }
    char Letter() const { return static_cast<char>(raw[7]); }
};

template <class R> bool IsPresent(const R& r) {
    return r.raw[R::kPresent] != 0;
}

// Effective id of an entity or entity-attribute: its alternative id when it is new to the data
// modeller, else its id.
inline int32_t EffectiveId(int32_t id, int32_t altId) {
    return (id & kNewBit) ? altId : id;
}

// One entry of the association list: a record of one of the three association arrays.
enum IstKind : int32_t { kIstSecond = 0, kIstThird = 1, kIstFirst = 2 };
struct IstEntry {
    int32_t record;
    int32_t kind;
};

// The comparators of the association-list sort, in the order of their priority.
enum class IstKey : uint8_t { ActivityName, RoleRank, ArrowName, EntityName, AttributeName };

struct ZlxRuntime {
    std::vector<IstEntry> list; // the association list; its size is the list's length
    std::array<IstKey, 8> comparators{};
    int comparatorCount = 0;
    int32_t entityCursor = -1;
    int32_t attributeCursor = -1;
    int32_t activityCursor = -1;
    int32_t arrowCursor = -1;
    int32_t listCursor = -1;
    HCURSOR waitCursor = nullptr; // the system's
    HCURSOR ownCursor = nullptr;  // the library's resource 101
    int16_t mode = 0;             // 0 from "ZLtoKD", 1 from "ZLtoAO"
};

} // namespace exchange

struct zlx_model {
    exchange::Text headerText;
    std::vector<exchange::ZlxActivity> activities;
    std::vector<exchange::ZlxArrow> arrows;
    std::vector<exchange::ZlxEntity> entities;
    std::vector<exchange::ZlxEntAttr> attributes;
    std::vector<exchange::ZlxAssoc> firstAssoc;  // arrow, entity, entity-attribute
    std::vector<exchange::ZlxAssoc> secondAssoc; // arrow, activity, entity
    std::vector<exchange::ZlxAssoc> thirdAssoc;  // arrow, activity, entity-attribute
    exchange::ZlxRuntime runtime;
};
