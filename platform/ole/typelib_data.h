// The contents of a type library of the platform's format (README.md), read from its bytes and
// checked whole: every reference, base chain and type description is valid once Parse succeeds.
// Immutable after reading; the type library and type information objects share it. The
// documented records (TYPEATTR, FUNCDESC, VARDESC) are built once here and handed out as they
// are. Internal to the platform library.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/oaidl.h"

namespace platform::tlb {

// Type references: an index into the library's types, or one of the standard interfaces.
inline constexpr WORD kRefNone = 0xFFFF;
inline constexpr WORD kRefIUnknown = 0xFFFE;
inline constexpr WORD kRefIDispatch = 0xFFFD;

struct Param {
    std::string name;
};

struct CallPlan; // call_plan.h

struct Func {
    std::string name;
    std::string help;
    DWORD helpContext = 0;
    std::vector<Param> params;
    FUNCDESC desc{};             // oVft is the slot's byte offset
    std::vector<ELEMDESC> elems; // desc.lprgelemdescParam points here
    // What every late-bound call of the function needs, prepared when the library is read.
    std::shared_ptr<const CallPlan> plan;
};

// A function of an interface or of the interfaces it derives from, by id.
struct Member {
    MEMBERID memid;
    const Func* func;
};

// A call that gives no arguments as a method or as a property get, resolved when the library is
// read: the function such a call of the id finds, when that function is called straight through
// its table slot and takes at most the address of its result (call_plan.h).
struct QuickCall {
    const Func* func = nullptr; // null in a free entry of the table
    MEMBERID memid = 0;
    WORD flags = 0;         // DISPATCH_METHOD or DISPATCH_PROPERTYGET
    VARTYPE resultType = 0; // the result parameter's value type
    bool hasResult = false; // the function takes the address of its result
    uint32_t slot = 0;      // the function's place in the instance's table
};

struct Value {
    std::string name;
    std::string help;
    VARIANT value{};
    VARDESC desc{};
};

struct Type {
    TYPEKIND kind = TKIND_ENUM;
    std::string name;
    std::string help;
    DWORD helpContext = 0;
    WORD base = kRefNone;
    std::vector<Func> funcs;
    std::vector<Value> values;
    std::vector<std::pair<WORD, WORD>> impls; // type reference, IMPLTYPEFLAG_ flags
    TYPEATTR attr{};
    UINT firstSlot = 0; // slots of the function table before the type's own functions
    // An interface's functions and its bases', sorted by id; among those of one id, the
    // interface's own first, then its base's, each in table order.
    std::vector<Member> members;
    bool membersSorted = false;
    // Open addressing over the members' ids: each used entry is the position in `members` of
    // the first member of an id; -1 is free. Its size is 1 << memberBits.
    std::vector<int32_t> memberTable;
    unsigned memberBits = 0;
    // Open addressing over ids and flags of the quick calls; its size is 1 << quickBits (none
    // for an interface without such functions).
    std::vector<QuickCall> quickCalls;
    unsigned quickBits = 0;
};

struct Library {
    TLIBATTR attr{};
    std::string name;
    std::string help;
    std::string helpFile;
    DWORD helpContext = 0;
    std::vector<Type> types;
    std::deque<TYPEDESC> typeDescs;   // the nodes the records point at
    std::deque<PARAMDESCEX> defaults; // default values of parameters

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    // The type a reference names, or nullptr for the standard interfaces.
    const Type* Referenced(WORD ref) const { return ref < types.size() ? &types[ref] : nullptr; }
};

// Reads a type library; nullptr with the reason when the bytes are not a whole, valid one.
std::shared_ptr<const Library> Parse(const BYTE* data, size_t size, std::string* error);

// The name compare of member and parameter names: case-insensitive (code page 1252).
bool SameName(const std::string& a, const std::string& b);

} // namespace platform::tlb
