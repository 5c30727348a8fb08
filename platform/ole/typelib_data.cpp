// Reading a type library of the platform's format into its checked, immutable contents.
#include "platform/ole/typelib_data.h"

#include <cstring>

#include "platform/ole/call_plan.h"
#include "platform/win/codepage.h"

namespace platform::tlb {

// A VARIANT does not free what it holds, such as the BSTR of a default value, so this must be done
// by hand. It also runs for a half-read library when parsing fails.
Library::~Library() {
    for (Type& t : types)
        for (Value& v : t.values)
            VariantClear(&v.value);
    for (PARAMDESCEX& d : defaults)
        VariantClear(&d.varDefaultValue);
}

// Compares without regard to case in code page 1252, byte by byte, so names of different lengths
// cannot match. The casts to unsigned char keep accented letters, above 0x7F, from turning into
// negative numbers.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLower1252(static_cast<unsigned char>(a[i])) !=
            ToLower1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

// Depth counts from 0, so up to eight pointers or arrays may wrap a plain type; a ninth is
// refused. The limit keeps the recursion in ReadTypeDesc short whatever the data says.
constexpr int kMaxTypeDepth = 8;
// Slots of IUnknown and IDispatch.
constexpr UINT kUnknownSlots = 3;
// These counts must match the slots in StandardLibrary, since derived interfaces place their first
// function right after them.
constexpr UINT kDispatchSlots = 7;
// A function table's byte offset must fit FUNCDESC::oVft.
constexpr UINT kMaxSlots = 0x7FFF / sizeof(void*);

// A bounds-checked cursor over the caller's bytes, which must outlive it. Numbers are stored low
// byte first and put together byte by byte, so neither alignment nor the machine's byte order
// matters. Each read reports false when too little is left, and p_ never passes end_.
class Reader {
  public:
    Reader(const BYTE* data, size_t size) : p_(data), end_(data + size) {}

    bool U8(BYTE* v) { return Take(v, 1); }
    bool U16(WORD* v) {
        BYTE b[2];
        if (!Take(b, 2)) return false;
        *v = static_cast<WORD>(b[0] | b[1] << 8);
        return true;
    }
    // The bytes are widened to DWORD before shifting, because a top byte of 0x80 or more would
    // overflow a signed int when shifted by 24.
    bool U32(DWORD* v) {
        BYTE b[4];
        if (!Take(b, 4)) return false;
        *v = static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 |
             static_cast<DWORD>(b[2]) << 16 | static_cast<DWORD>(b[3]) << 24;
        return true;
    }
    bool F64(double* v) {
        BYTE b[8];
        if (!Take(b, 8)) return false;
        uint64_t bits = 0;
        // Goes from the last byte to the first so that the first one ends up lowest. The finished
        // bits are then copied, not cast, into the double.
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | b[i];
        std::memcpy(v, &bits, 8);
        return true;
    }
    // A text is a 16-bit length and that many bytes without a terminator: 03 00 61 62 63 is "abc".
    // A zero byte inside is refused, since a later use as a C string would cut the text there.
    bool Text(std::string* s) {
        WORD n = 0;
        if (!U16(&n) || static_cast<size_t>(end_ - p_) < n) return false;
        s->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s->find('\0') == std::string::npos;
    }
    bool Guid(GUID* g) {
        if (!U32(&g->Data1) || !U16(&g->Data2) || !U16(&g->Data3)) return false;
        return Take(g->Data4, 8);
    }
    bool AtEnd() const { return p_ == end_; }

  private:
    bool Take(void* out, size_t n) {
        // Compares the length with what remains instead of adding it to p_, which could run past
        // the buffer. On failure nothing is copied and the position stays.
        if (static_cast<size_t>(end_ - p_) < n) return false;
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    const BYTE* p_;
    const BYTE* end_;
};

// Reads the bytes once from front to back, then checks what could not be judged on the way, such
// as references to types that come later. An object serves for a single Run, because the reader is
// not rewound.
class Parser {
  public:
    Parser(const BYTE* data, size_t size, std::string* error) : r_(data, size), error_(error) {}

    std::shared_ptr<const Library> Run() {
        auto lib = std::make_shared<Library>();
        lib_ = lib.get();
        BYTE magic[4];
        if (!r_.U8(&magic[0]) || !r_.U8(&magic[1]) || !r_.U8(&magic[2]) || !r_.U8(&magic[3]) ||
            std::memcmp(magic, "SOTL", 4) != 0)
            return Fail("not a type library of this platform's format");
        WORD version = 0, reserved = 0;
        if (!r_.U16(&version) || !r_.U16(&reserved)) return Fail("cut short");
        if (version != 1) return Fail("unknown format version");
        TLIBATTR& a = lib->attr;
        WORD syskind = 0;
        if (!r_.Guid(&a.guid) || !r_.U16(&a.wMajorVerNum) || !r_.U16(&a.wMinorVerNum) ||
            !r_.U32(&a.lcid) || !r_.U16(&syskind) || !r_.U16(&a.wLibFlags) ||
            !r_.Text(&lib->name) || !r_.Text(&lib->help) || !r_.Text(&lib->helpFile) ||
            !r_.U32(&lib->helpContext))
            return Fail("cut short in the library header");
        if (syskind > SYS_WIN64) return Fail("unknown system kind");
        a.syskind = static_cast<SYSKIND>(syskind);
        DWORD count = 0;
        if (!r_.U32(&count)) return Fail("cut short");
        // References are 16-bit indices that share their range with the standard markers. Keeping
        // the count below this limit means no real index can be mistaken for kRefIDispatch.
        if (count >= kRefIDispatch) return Fail("too many types");
        // Types are still being added here, so pointers into their functions and constants are not
        // taken yet; Check sets them once nothing moves any more.
        for (DWORD i = 0; i < count; ++i) {
            lib->types.emplace_back();
            if (!ReadType(lib->types.back())) return nullptr;
        }
        // Leftover bytes mean that a count or length was wrong, so the data is refused even though
        // all types were read.
        if (!r_.AtEnd()) return Fail("bytes after the last type");
        if (!Check()) return nullptr;
        // Comes last, after Check has confirmed the references and filled in the slots and
        // descriptions.
        PrepareCalls(*lib);
        return lib;
    }

  private:
    // Returning nullptr_t lets Run record the reason and return an empty pointer in one statement.
    // False does the same for the bool methods, whose callers pass the failure on without touching
    // the text.
    std::nullptr_t Fail(const std::string& why) {
        *error_ = why;
        return nullptr;
    }
    bool False(const std::string& why) {
        *error_ = why;
        return false;
    }

    // A type description: its nodes go to the library's pool.
    bool ReadTypeDesc(TYPEDESC* out, int depth) {
        if (depth > kMaxTypeDepth) return False("type description nested too deep");
        WORD vt = 0;
        if (!r_.U16(&vt)) return False("cut short in a type description");
        out->vt = vt;
        out->lptdesc = nullptr;
        switch (vt) {
        case VT_PTR:
        case VT_SAFEARRAY: {
            // The address of this node is kept while deeper nodes join the same pool, so the pool
            // must be a container that does not move its elements as it grows. The library owns
            // the nodes, and lptdesc merely points at them.
            TYPEDESC& inner = lib_->typeDescs.emplace_back();
            out->lptdesc = &inner;
            return ReadTypeDesc(&inner, depth + 1);
        }
        case VT_USERDEFINED: {
            WORD ref = 0;
            if (!r_.U16(&ref)) return False("cut short in a type reference");
            // lptdesc and hreftype share storage in TYPEDESC, so the pointer must be cleared
            // before the reference is written; the other way round would wipe it.
            out->lptdesc = nullptr;
            out->hreftype = ref;
            // The type referred to may come later in the data, so the reference is noted here and
            // judged in Check, when the number of types is known.
            refs_.push_back(ref);
            return true;
        }
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_ERROR:
        case VT_BOOL:
        case VT_VARIANT:
        case VT_UNKNOWN:
        case VT_DECIMAL:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
        case VT_VOID:
        case VT_HRESULT:
        case VT_LPSTR:
        case VT_LPWSTR:
            return true;
        default:
            return False("unknown type code " + std::to_string(vt));
        }
    }

    bool ReadFunc(Func& f) {
        DWORD memid = 0;
        BYTE invkind = 0;
        WORD flags = 0;
        if (!r_.U32(&memid) || !r_.U8(&invkind) || !r_.U16(&flags) || !r_.Text(&f.name) ||
            !r_.Text(&f.help) || !r_.U32(&f.helpContext))
            return False("cut short in a function");
        if (invkind != INVOKE_FUNC && invkind != INVOKE_PROPERTYGET &&
            invkind != INVOKE_PROPERTYPUT && invkind != INVOKE_PROPERTYPUTREF)
            return False("unknown invocation kind");
        if (f.name.empty()) return False("a function without a name");
        FUNCDESC& d = f.desc;
        // Ids are stored unsigned and turned signed here, so 0xFFFFFFFC becomes -4, the standard
        // id for an enumerator.
        d.memid = static_cast<MEMBERID>(memid);
        d.funckind = FUNC_PUREVIRTUAL;
        d.invkind = static_cast<INVOKEKIND>(invkind);
        d.callconv = CC_STDCALL;
        d.wFuncFlags = flags;
        if (!ReadTypeDesc(&d.elemdescFunc.tdesc, 0)) return false;
        WORD params = 0;
        if (!r_.U16(&params)) return False("cut short in a function");
        for (WORD i = 0; i < params; ++i) {
            Param& p = f.params.emplace_back();
            ELEMDESC& e = f.elems.emplace_back();
            std::memset(&e, 0, sizeof e);
            WORD pflags = 0;
            if (!r_.Text(&p.name) || !r_.U16(&pflags)) return False("cut short in a parameter");
            if (!ReadTypeDesc(&e.tdesc, 0)) return false;
            e.paramdesc.wParamFlags = pflags;
            // A default value is present in the data only when this flag is set, so the flag also
            // decides where the next parameter starts.
            if (pflags & PARAMFLAG_FHASDEFAULT) {
                PARAMDESCEX& ex = lib_->defaults.emplace_back();
                ex.cBytes = sizeof ex;
                // Must come before the read: if that fails, the library's destructor still clears
                // this VARIANT and needs to find it empty.
                VariantInit(&ex.varDefaultValue);
                if (!ReadDefault(&ex.varDefaultValue)) return false;
                e.paramdesc.pparamdescex = &ex;
            }
            if (pflags & PARAMFLAG_FOPT) ++d.cParamsOpt;
        }
        // The count is stored as 16 unsigned bits but FUNCDESC has a signed field: 32768 or more
        // turns negative here and is refused.
        d.cParams = static_cast<SHORT>(params);
        if (d.cParams < 0) return False("too many parameters");
        return true;
    }

    // Accepts a 32-bit integer, a double or a string. The type tag is set only after the value is
    // in place, so a failed read leaves an empty VARIANT that can be cleared.
    bool ReadDefault(VARIANT* v) {
        WORD vt = 0;
        if (!r_.U16(&vt)) return False("cut short in a default value");
        if (vt == VT_I4) {
            DWORD n = 0;
            if (!r_.U32(&n)) return False("cut short in a default value");
            v->vt = VT_I4;
            v->lVal = static_cast<LONG>(n);
        } else if (vt == VT_R8) {
            if (!r_.F64(&v->dblVal)) return False("cut short in a default value");
            v->vt = VT_R8;
        } else if (vt == VT_BSTR) {
            std::string text;
            if (!r_.Text(&text)) return False("cut short in a default value");
            const std::u16string wide = AnsiToWide(text);
            v->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
            v->vt = VT_BSTR;
        } else {
            return False("unknown default value type");
        }
        return true;
    }

    bool ReadType(Type& t) {
        BYTE kind = 0;
        TYPEATTR& a = t.attr;
        // After this fixed part come three counted lists: functions, constants and implemented
        // interfaces. All three counts are present for every kind of type, and a list that does
        // not suit the kind must have a count of 0.
        if (!r_.U8(&kind) || !r_.U16(&a.wTypeFlags) || !r_.Guid(&a.guid) ||
            !r_.U16(&a.wMajorVerNum) || !r_.U16(&a.wMinorVerNum) || !r_.Text(&t.name) ||
            !r_.Text(&t.help) || !r_.U32(&t.helpContext) || !r_.U16(&t.base))
            return False("cut short in a type");
        if (kind != TKIND_ENUM && kind != TKIND_INTERFACE && kind != TKIND_COCLASS)
            return False("unknown type kind");
        if (t.name.empty()) return False("a type without a name");
        t.kind = static_cast<TYPEKIND>(kind);
        WORD n = 0;
        if (!r_.U16(&n)) return False("cut short in a type");
        if (n && t.kind != TKIND_INTERFACE) return False("functions outside an interface");
        for (WORD i = 0; i < n; ++i)
            if (!ReadFunc(t.funcs.emplace_back())) return false;
        if (!r_.U16(&n)) return False("cut short in a type");
        if (n && t.kind != TKIND_ENUM) return False("constants outside an enum");
        for (WORD i = 0; i < n; ++i) {
            Value& v = t.values.emplace_back();
            DWORD number = 0;
            if (!r_.Text(&v.name) || !r_.U32(&number) || !r_.Text(&v.help))
                return False("cut short in a constant");
            VariantInit(&v.value);
            v.value.vt = VT_I4;
            // The stored 32 bits are taken as a signed number, so 0xFFFFFFFF is the constant -1.
            v.value.lVal = static_cast<LONG>(number);
        }
        if (!r_.U16(&n)) return False("cut short in a type");
        if (n && t.kind != TKIND_COCLASS) return False("implemented interfaces outside a class");
        for (WORD i = 0; i < n; ++i) {
            WORD ref = 0, flags = 0;
            if (!r_.U16(&ref) || !r_.U16(&flags)) return False("cut short in a class");
            t.impls.emplace_back(ref, flags);
        }
        return true;
    }

    // Accepts the two standard markers or an index of an interface in this library. It looks at
    // the types' kinds, so it is of use only after all of them have been read.
    bool IsInterfaceRef(WORD ref) const {
        if (ref == kRefIUnknown || ref == kRefIDispatch) return true;
        return ref < lib_->types.size() && lib_->types[ref].kind == TKIND_INTERFACE;
    }

    // Checks references and base chains, and fills in the records.
    bool Check() {
        const size_t count = lib_->types.size();
        for (WORD ref : refs_)
            if (ref >= count && ref != kRefIUnknown && ref != kRefIDispatch)
                return False("a type reference outside the library");
        // Slots before each interface's own functions; the chain must end at a standard one.
        std::vector<int> state(count, 0); // 0 unknown, 1 in progress, 2 done
        // Runs for all types before the loop below, because the table sizes and offsets there
        // depend on firstSlot.
        for (size_t i = 0; i < count; ++i)
            if (!Slots(i, state)) return false;
        for (size_t i = 0; i < count; ++i) {
            Type& t = lib_->types[i];
            if (t.kind != TKIND_INTERFACE && t.base != kRefNone)
                return False("a base outside an interface");
            for (auto [ref, flags] : t.impls) {
                (void)flags;
                if (!IsInterfaceRef(ref)) return False("a class implements no interface");
            }
            TYPEATTR& a = t.attr;
            a.lcid = lib_->attr.lcid;
            a.memidConstructor = MEMBERID_NIL;
            a.memidDestructor = MEMBERID_NIL;
            a.typekind = t.kind;
            a.cFuncs = static_cast<WORD>(t.funcs.size());
            a.cVars = static_cast<WORD>(t.values.size());
            // An interface counts its base as its one implemented type, or none without a base,
            // which matches what GetRefTypeOfImplType answers.
            a.cImplTypes = static_cast<WORD>(t.kind == TKIND_INTERFACE ? (t.base != kRefNone)
                                                                       : t.impls.size());
            a.cbSizeVft = t.kind == TKIND_INTERFACE
                              ? static_cast<WORD>((t.firstSlot + t.funcs.size()) * sizeof(void*))
                              : 0;
            a.cbAlignment = sizeof(void*);
            a.cbSizeInstance = t.kind == TKIND_ENUM ? 4 : sizeof(void*);
            // Own functions follow the inherited ones. With 8-byte pointers, an interface on
            // IDispatch with two functions starts at slot 7: offsets 56 and 64, and a table of 72
            // bytes.
            UINT slot = t.firstSlot;
            for (Func& f : t.funcs) {
                f.desc.oVft = static_cast<SHORT>(slot++ * sizeof(void*));
                // Taken only now that the vectors have stopped growing; a pointer taken in
                // ReadFunc could have been left behind by a later parameter.
                f.desc.lprgelemdescParam = f.elems.empty() ? nullptr : f.elems.data();
            }
            MEMBERID memid = 0;
            for (Value& v : t.values) {
                // Constants have no id in the data, so they are numbered by position: 0x40000000,
                // 0x40000001 and so on, starting afresh in each enum.
                v.desc.memid = 0x40000000 + memid++;
                v.desc.varkind = VAR_CONST;
                v.desc.lpvarValue = &v.value;
                v.desc.elemdescVar.tdesc.vt = VT_I4;
            }
        }
        return true;
    }

    // Walks the base chain iteratively (a chain may be as long as the library).
    bool Slots(size_t index, std::vector<int>& state) {
        // First walks from the type towards its root and collects the interfaces not yet placed,
        // then goes back from the root assigning slots. Types already done end the walk, so each
        // one is placed once however many others derive from it.
        std::vector<size_t> chain;
        for (size_t current = index;;) {
            if (state[current] == 2) break;
            // State 1 marks types on the chain being walked, so meeting one again means a cycle;
            // without this test the walk would not end.
            if (state[current] == 1) return False("an interface derives from itself");
            const Type& t = lib_->types[current];
            if (t.kind != TKIND_INTERFACE) {
                state[current] = 2;
                break;
            }
            state[current] = 1;
            chain.push_back(current);
            if (t.base == kRefNone || t.base == kRefIUnknown || t.base == kRefIDispatch) break;
            if (!IsInterfaceRef(t.base)) return False("an interface derives from no interface");
            current = t.base;
        }
        // Bases come at the end of the chain, so going backwards makes sure firstSlot of a base is
        // set before a derived interface uses it. If A adds 3 functions to IDispatch, A starts at
        // slot 7 and B, derived from A, at slot 10.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Type& t = lib_->types[*it];
            UINT first = 0;
            if (t.base == kRefIUnknown) {
                first = kUnknownSlots;
            } else if (t.base == kRefIDispatch) {
                first = kDispatchSlots;
            } else if (t.base != kRefNone) {
                const Type& base = lib_->types[t.base];
                first = base.firstSlot + static_cast<UINT>(base.funcs.size());
            }
            // With 8-byte pointers the limit is 4095 slots, so the last one lies at byte 32752 and
            // still fits the signed 16-bit oVft.
            if (first + t.funcs.size() > kMaxSlots)
                return False("an interface with too many functions");
            t.firstSlot = first;
            state[*it] = 2;
        }
        return true;
    }

    Reader r_;
    std::string* error_;
    // Not owned: Run holds the library while the other methods fill it through this pointer.
    Library* lib_ = nullptr;
    std::vector<WORD> refs_;
};

} // namespace

// Gives the checked library, or null with the reason in error when the caller passed one. The
// parser writes into a local text, so it need not care whether error is null, and on success error
// is left as it was.
std::shared_ptr<const Library> Parse(const BYTE* data, size_t size, std::string* error) {
    std::string why;
    auto lib = Parser(data, size, &why).Run();
    if (!lib && error) *error = why;
    return lib;
}

} // namespace platform::tlb
