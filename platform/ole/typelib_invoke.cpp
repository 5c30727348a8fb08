// Late binding through type information: GetIDsOfNames and Invoke over a library interface.
//
// Invoke finds the member by id and kind, lines the caller's arguments up with the parameters
// (positional arguments come last first in rgvarg; named arguments give a parameter's position,
// or DISPID_PROPERTYPUT for a property's new value), coerces each to its parameter's type with
// VariantChangeType, passes by-reference arguments through (or through a temporary that is
// written back when the caller passed a VARIANT by reference), supplies defaults and missing
// optional VARIANTs, calls the function through the interface's table and turns a failure into
// DISP_E_EXCEPTION with EXCEPINFO filled from the object's error information.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ole/call_plan.h"
#include "platform/ole/errorinfo.h"
#include "platform/ole/typelib_invoke.h"
#include "platform/ole/variant_holds.h"
#include "platform/win/codepage.h"

namespace platform::tlb {
namespace {

bool DerivesFromDispatch(const Library& lib, WORD ref) {
    for (int guard = 0; guard < 0x10000; ++guard) {
        if (ref == kRefIDispatch) return true;
        const Type* t = lib.Referenced(ref);
        if (!t) return false;
        if (t->attr.wTypeFlags & TYPEFLAG_FDUAL) return true;
        ref = t->base;
    }
    return false;
}

bool IsInterfaceRef(const Library& lib, const TYPEDESC& td) {
    if (td.vt != VT_USERDEFINED) return false;
    if (td.hreftype == kRefIUnknown || td.hreftype == kRefIDispatch) return true;
    const Type* t = lib.Referenced(static_cast<WORD>(td.hreftype));
    return t && t->kind == TKIND_INTERFACE;
}

// The value type of a description that is not a pointer to a value (a pointer to an interface
// is the interface's value).
bool ValueType(const Library& lib, const TYPEDESC& td, Shape* shape) {
    switch (td.vt) {
    case VT_PTR:
        if (!IsInterfaceRef(lib, *td.lptdesc)) return false;
        {
            const WORD ref = static_cast<WORD>(td.lptdesc->hreftype);
            shape->vt = DerivesFromDispatch(lib, ref) ? VT_DISPATCH : VT_UNKNOWN;
            const Type* t = lib.Referenced(ref);
            shape->iid = t ? &t->attr.guid : nullptr;
        }
        return true;
    case VT_USERDEFINED: {
        const Type* t = lib.Referenced(static_cast<WORD>(td.hreftype));
        if (!t || t->kind != TKIND_ENUM) return false;
        shape->vt = VT_I4;
        return true;
    }
    case VT_SAFEARRAY: {
        Shape element;
        if (!ValueType(lib, *td.lptdesc, &element) || element.vt & VT_ARRAY) return false;
        shape->vt = static_cast<VARTYPE>(VT_ARRAY | element.vt);
        return true;
    }
    case VT_INT:
        shape->vt = VT_I4;
        return true;
    case VT_UINT:
        shape->vt = VT_UI4;
        return true;
    case VT_HRESULT:
        shape->vt = VT_ERROR;
        return true;
    case VT_VOID:
    case VT_LPSTR:
    case VT_LPWSTR:
        return false;
    default:
        shape->vt = td.vt;
        return true;
    }
}

Shape ShapeOf(const Library& lib, const TYPEDESC& td) {
    Shape shape;
    if (td.vt == VT_PTR && !IsInterfaceRef(lib, *td.lptdesc)) {
        shape.byRef = true;
        shape.ok = ValueType(lib, *td.lptdesc, &shape);
    } else {
        shape.ok = ValueType(lib, td, &shape);
    }
    return shape;
}

// Whether a function of that kind answers a call with those flags; `fallback` lets a put
// answer a putref and the reverse.
bool Answers(INVOKEKIND kind, WORD flags, bool fallback) {
    switch (kind) {
    case INVOKE_FUNC:
        return (flags & DISPATCH_METHOD) != 0;
    case INVOKE_PROPERTYGET:
        return (flags & DISPATCH_PROPERTYGET) != 0;
    case INVOKE_PROPERTYPUT:
        return (flags & DISPATCH_PROPERTYPUT) != 0 ||
               (fallback && (flags & DISPATCH_PROPERTYPUTREF));
    case INVOKE_PROPERTYPUTREF:
        return (flags & DISPATCH_PROPERTYPUTREF) != 0 ||
               (fallback && (flags & DISPATCH_PROPERTYPUT));
    }
    return false;
}

// The first place of an id in a member table of 1 << bits entries.
size_t MemberHash(MEMBERID memid, unsigned bits) {
    return bits == 0 ? 0 : size_t((uint32_t(memid) * 2654435769u) >> (32 - bits));
}

// The first place of a quick call of an id with those flags in a table of 1 << bits entries.
size_t QuickHash(MEMBERID memid, WORD flags, unsigned bits) {
    const uint32_t key = uint32_t(memid) * 2u + (flags == DISPATCH_PROPERTYGET ? 1u : 0u);
    return bits == 0 ? 0 : size_t((key * 2654435769u) >> (32 - bits));
}

const QuickCall* FindQuick(const Type& type, MEMBERID memid, WORD flags) {
    const size_t mask = type.quickCalls.size() - 1;
    for (size_t at = QuickHash(memid, flags, type.quickBits);; at = (at + 1) & mask) {
        const QuickCall& q = type.quickCalls[at];
        if (!q.func) return nullptr;
        if (q.memid == memid && q.flags == flags) return &q;
    }
}

// The member of that id and kind, in the interface or the interfaces it derives from: the
// first in the interface's own functions, then its base's, of the kind asked for, else of the
// fallback kind.
const Func* FindMember(const Library& lib, const Type& type, MEMBERID memid, WORD flags) {
    if (type.membersSorted) {
        if (type.memberTable.empty()) return nullptr;
        const size_t mask = type.memberTable.size() - 1;
        for (size_t at = MemberHash(memid, type.memberBits);; at = (at + 1) & mask) {
            const int32_t first = type.memberTable[at];
            if (first < 0) return nullptr;
            if (type.members[size_t(first)].memid != memid) continue;
            const auto end = type.members.end();
            const auto begin = type.members.begin() + first;
            for (auto m = begin; m != end && m->memid == memid; ++m)
                if (Answers(m->func->desc.invkind, flags, false)) return m->func;
            for (auto m = begin; m != end && m->memid == memid; ++m)
                if (Answers(m->func->desc.invkind, flags, true)) return m->func;
            return nullptr;
        }
    }
    for (bool fallback : {false, true})
        for (const Type* t = &type; t; t = lib.Referenced(t->base))
            for (const Func& f : t->funcs)
                if (f.desc.memid == memid && Answers(f.desc.invkind, flags, fallback)) return &f;
    return nullptr;
}

// Storage of a value of a VARIANT for a pointer parameter.
void* StorageOf(VARIANT* v, VARTYPE vt) {
    if (vt == VT_VARIANT) return v;
    if (vt == VT_DECIMAL) return &v->decVal;
    return &v->llVal;
}

// Coerces a copy of `source` (by-reference sources give their value) into `target`.
HRESULT Coerce(const Library&, const Shape& shape, const VARIANT* source, VARIANT* target) {
    HRESULT hr = VariantCopyInd(target, source);
    if (FAILED(hr)) return hr;
    if (shape.vt == VT_VARIANT) return S_OK;
    if (shape.vt & VT_ARRAY) return target->vt == shape.vt ? S_OK : DISP_E_TYPEMISMATCH;
    if (target->vt != shape.vt) {
        hr = VariantChangeType(target, target, 0, shape.vt);
        if (FAILED(hr)) return hr;
    }
    if ((shape.vt == VT_DISPATCH || shape.vt == VT_UNKNOWN) && shape.iid && target->punkVal) {
        void* asked = nullptr;
        hr = target->punkVal->QueryInterface(*shape.iid, &asked);
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
        target->punkVal->Release();
        target->punkVal = static_cast<IUnknown*>(asked);
    }
    return S_OK;
}

// A zero value of the type (an empty text, a null object, a null array).
HRESULT ZeroOf(const Shape& shape, VARIANT* target) {
    VariantInit(target);
    if (shape.vt != VT_VARIANT) target->vt = shape.vt;
    return S_OK;
}

void FillException(const Type& type, void* instance, HRESULT hr, EXCEPINFO* exception) {
    std::memset(exception, 0, sizeof *exception);
    exception->scode = hr;
    auto* object = static_cast<IUnknown*>(instance);
    ISupportErrorInfo* support = nullptr;
    if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))))
        return;
    const bool supported = support->InterfaceSupportsErrorInfo(type.attr.guid) == S_OK;
    support->Release();
    if (!supported) return;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return;
    info->GetSource(&exception->bstrSource);
    info->GetDescription(&exception->bstrDescription);
    info->GetHelpFile(&exception->bstrHelpFile);
    info->GetHelpContext(&exception->dwHelpContext);
    info->Release();
}

// An array of one call's bookkeeping: members take a few parameters, whose arrays stay on the
// stack; a longer list goes to the heap.
template <class T, size_t N = 8> class CallArray {
  public:
    CallArray(size_t n, const T& fill) : size_(n) {
        if (n > N) {
            heap_.reset(new T[n]);
            data_ = heap_.get();
        }
        std::fill_n(data_, n, fill);
    }
    CallArray(const CallArray&) = delete;
    CallArray& operator=(const CallArray&) = delete;
    T& operator[](size_t i) { return data_[i]; }
    T* data() { return data_; }
    size_t size() const { return size_; }

  private:
    T inline_[N];
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_;
    size_t size_;
};

// Moves a result the called function wrote into `from` (a VARIANT of type `vt` whose value
// storage it was given) to `to`, reading the value in the width the function wrote it: a load
// wider than the store just made would wait for the store to reach memory.
void MoveResult(VARIANT& from, VARTYPE vt, VARIANT* to) {
    std::memset(to, 0, sizeof *to);
    to->vt = from.vt;
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        to->bVal = from.bVal;
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        to->iVal = from.iVal;
        break;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
        to->lVal = from.lVal;
        break;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        to->llVal = from.llVal;
        break;
    default:
        *to = from;
        break;
    }
}

VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// The temporaries of one call, cleared however the call ends.
struct Temporaries {
    CallArray<VARIANT> values;
    explicit Temporaries(size_t n) : values(n, EmptyVariant()) {}
    ~Temporaries() {
        for (size_t i = 0; i < values.size(); ++i)
            VariantClear(&values[i]);
    }
    Temporaries(const Temporaries&) = delete;
    Temporaries& operator=(const Temporaries&) = delete;
};

} // namespace

CallPlan::CallPlan(const Library& lib, const Func& func) {
    const FUNCDESC& d = func.desc;
    const size_t count = func.params.size();
    shapes.reserve(count);
    types.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const ELEMDESC& e = d.lprgelemdescParam[i];
        const USHORT pf = e.paramdesc.wParamFlags;
        const Shape shape = ShapeOf(lib, e.tdesc);
        shapes.push_back(shape);
        if (!(pf & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID))) formals.push_back(i);
        // The locale goes as a number; a result and a by-reference value as the address of the
        // value; a VARIANT as a whole; an array as its descriptor's address.
        VARTYPE type = shape.vt;
        if (pf & PARAMFLAG_FLCID)
            type = VT_I4;
        else if (shape.byRef || (pf & PARAMFLAG_FRETVAL))
            type = static_cast<VARTYPE>(VT_BYREF | VT_I4);
        else if (shape.vt == VT_VARIANT)
            type = VT_VARIANT;
        else if (shape.vt & VT_ARRAY)
            type = VT_SAFEARRAY;
        types.push_back(type);
    }
    // The function's own result: an HRESULT as a rule.
    const TYPEDESC& ret = d.elemdescFunc.tdesc;
    if (ret.vt == VT_VOID) {
        returnType = VT_VOID;
    } else if (ret.vt != VT_HRESULT) {
        const Shape shape = ShapeOf(lib, ret);
        if (!shape.ok || shape.byRef || shape.vt == VT_VARIANT)
            returnCheck = DISP_E_BADVARTYPE;
        else
            returnType = (shape.vt & VT_ARRAY) ? static_cast<VARTYPE>(VT_SAFEARRAY) : shape.vt;
    }
    // Whatever cannot be prepared here is left to DispCallFunc, which refuses it with its reason.
    if (FAILED(returnCheck) || d.oVft < 0 || d.oVft % sizeof(void*) != 0 ||
        (d.callconv != CC_STDCALL && d.callconv != CC_CDECL))
        return;
    machineTypes.push_back(&ffi_type_pointer);
    for (VARTYPE type : types) {
        ffi_type* t = ole::MachineType(type);
        if (!t || t == &ffi_type_void) return;
        machineTypes.push_back(t);
    }
    ffi_type* result = ole::MachineType(returnType);
    if (!result) return;
    prepared = ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(machineTypes.size()),
                            result, machineTypes.data()) == FFI_OK;
    if (count == 1 &&
        (d.lprgelemdescParam[0].paramdesc.wParamFlags & (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID)) ==
            PARAMFLAG_FRETVAL &&
        shapes[0].ok && shapes[0].byRef)
        retval = 0;
    resultOnly = prepared && (count == 0 || retval == 0);
    direct = resultOnly && returnType == VT_HRESULT;
}

namespace {

// The quick calls of an interface whose members are sorted: for each id, the function a call
// without arguments as a method or as a property get finds, when it is called directly.
void PrepareQuickCalls(const Library& lib, Type& type) {
    std::vector<QuickCall> quick;
    for (size_t m = 0; m < type.members.size(); ++m) {
        const MEMBERID memid = type.members[m].memid;
        if (m > 0 && type.members[m - 1].memid == memid) continue;
        for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET)}) {
            const Func* f = FindMember(lib, type, memid, flags);
            if (!f || !f->plan) continue;
            const CallPlan& plan = *f->plan;
            if (!plan.direct || FAILED(plan.returnCheck)) continue;
            QuickCall q;
            q.func = f;
            q.memid = memid;
            q.flags = flags;
            q.hasResult = plan.retval == 0;
            q.resultType = q.hasResult ? plan.shapes[0].vt : VARTYPE(VT_EMPTY);
            q.slot = static_cast<uint32_t>(size_t(f->desc.oVft) / sizeof(void*));
            quick.push_back(q);
        }
    }
    if (quick.empty()) return;
    unsigned bits = 1;
    while ((size_t(1) << bits) < 2 * quick.size())
        ++bits;
    type.quickBits = bits;
    type.quickCalls.assign(size_t(1) << bits, QuickCall{});
    const size_t mask = type.quickCalls.size() - 1;
    for (const QuickCall& q : quick) {
        size_t at = QuickHash(q.memid, q.flags, bits);
        while (type.quickCalls[at].func)
            at = (at + 1) & mask;
        type.quickCalls[at] = q;
    }
}

} // namespace

void PrepareCalls(Library& lib) {
    for (size_t i = 0; i < lib.types.size(); ++i) {
        Type& type = lib.types[i];
        if (type.kind != TKIND_INTERFACE) continue;
        for (Func& f : type.funcs)
            f.plan = std::make_shared<const CallPlan>(lib, f);
        for (const Type* t = &type; t; t = lib.Referenced(t->base))
            for (const Func& f : t->funcs)
                type.members.push_back({f.desc.memid, &f});
        std::stable_sort(type.members.begin(), type.members.end(),
                         [](const Member& a, const Member& b) { return a.memid < b.memid; });
        // At most half full, so that a look-up mostly finds its id at the first place.
        unsigned bits = 1;
        while ((size_t(1) << bits) < 2 * type.members.size())
            ++bits;
        type.memberBits = bits;
        type.memberTable.assign(size_t(1) << bits, -1);
        const size_t mask = type.memberTable.size() - 1;
        for (size_t m = 0; m < type.members.size(); ++m) {
            if (m > 0 && type.members[m - 1].memid == type.members[m].memid) continue;
            size_t at = MemberHash(type.members[m].memid, bits);
            while (type.memberTable[at] >= 0)
                at = (at + 1) & mask;
            type.memberTable[at] = static_cast<int32_t>(m);
        }
        type.membersSorted = true;
    }
    // A base may come later in the library: its functions' plans are all made by now.
    for (Type& type : lib.types)
        if (type.kind == TKIND_INTERFACE) PrepareQuickCalls(lib, type);
}

namespace {

// Calls an interface's slot with the instance and, when given, the address of its result. This is
// the call libffi would make from the type description: the function in the slot has its own
// type, unknown here (an object's method, or a plain function of an object built without
// classes), so clang's check that a function is called through a pointer of its own type does
// not apply and is left out of this call.
#if defined(__clang__)
#define UNCHECKED_FUNCTION_TYPE __attribute__((no_sanitize("function")))
#else
#define UNCHECKED_FUNCTION_TYPE
#endif
UNCHECKED_FUNCTION_TYPE HRESULT CallSlot(void* function, void* instance) {
    return reinterpret_cast<HRESULT (*)(void*)>(function)(instance);
}
UNCHECKED_FUNCTION_TYPE HRESULT CallSlot(void* function, void* instance, void* result) {
    return reinterpret_cast<HRESULT (*)(void*, void*)>(function)(instance, result);
}

// A quick call (a call without arguments of a function called straight through its table
// slot): the steps of the general call below with nothing to line up. Its VARIANTs are set up and
// cleared without calls of their own: this is the path of nearly every late-bound call.
inline HRESULT InvokeDirect(const Type& type, uint32_t slot, bool hasResult, VARTYPE resultType,
                            void* instance, VARIANT* result, EXCEPINFO* exception) {
    VARIANT temp;
    std::memset(&temp, 0, sizeof temp);
    if (resultType != VT_VARIANT) temp.vt = resultType; // a zero value of the type
    ole::ResetErrorInfo();
    // Interface methods use the platform's one calling convention, in which the instance goes
    // first like any pointer argument: the call is the one libffi would make.
    void* function = (*static_cast<void***>(instance))[slot];
    const HRESULT hr = hasResult ? CallSlot(function, instance, StorageOf(&temp, resultType))
                                 : CallSlot(function, instance);
    if (FAILED(hr)) {
        if (ole::HoldsResources(temp.vt)) VariantClear(&temp);
        if (!exception) return hr;
        FillException(type, instance, hr, exception);
        return DISP_E_EXCEPTION;
    }
    if (!result) {
        if (ole::HoldsResources(temp.vt)) VariantClear(&temp);
        return S_OK;
    }
    if (ole::HoldsResources(result->vt))
        VariantClear(result);
    else
        std::memset(result, 0, sizeof *result);
    if (hasResult) MoveResult(temp, resultType, result);
    return S_OK;
}

// A call that gives no arguments to a function that takes at most its result: the steps of the
// general call below without lining up arguments.
HRESULT InvokeResultOnly(const Type& type, const Func& f, const CallPlan& plan, void* instance,
                         VARIANT* result, EXCEPINFO* exception) {
    if (plan.direct)
        return InvokeDirect(
            type, static_cast<uint32_t>(size_t(f.desc.oVft) / sizeof(void*)), plan.retval == 0,
            plan.retval == 0 ? plan.shapes[0].vt : VARTYPE(VT_EMPTY), instance, result, exception);
    VARIANT temp;
    VARIANT carrier;
    VARIANTARG* args[1] = {&carrier};
    std::memset(&carrier, 0, sizeof carrier);
    std::memset(&temp, 0, sizeof temp);
    if (plan.retval == 0) {
        const Shape& shape = plan.shapes[0];
        if (shape.vt != VT_VARIANT) temp.vt = shape.vt; // a zero value of the type
        carrier.vt = static_cast<VARTYPE>(VT_BYREF | (shape.vt & ~VT_ARRAY));
        carrier.byref = StorageOf(&temp, shape.vt);
    }
    const VARTYPE returnType = plan.returnType;
    VARIANT returned;
    ole::ResetErrorInfo();
    ole::CallPrepared(plan.cif, instance, static_cast<ULONG_PTR>(f.desc.oVft), returnType,
                      static_cast<UINT>(plan.shapes.size()), plan.types.data(), args, &returned);
    if (returnType == VT_HRESULT && FAILED(returned.scode)) {
        VariantClear(&temp);
        if (!exception) return returned.scode;
        FillException(type, instance, returned.scode, exception);
        return DISP_E_EXCEPTION;
    }
    if (!result) {
        VariantClear(&temp);
        return S_OK;
    }
    VariantClear(result);
    if (plan.retval == 0) {
        MoveResult(temp, plan.shapes[0].vt, result);
    } else if (returnType != VT_HRESULT && returnType != VT_VOID) {
        *result = returned;
        if (returnType == VT_SAFEARRAY) result->vt = VT_ARRAY | VT_VARIANT;
    }
    return S_OK;
}

} // namespace

HRESULT GetIDsOfNames(const Library& lib, const Type& type, LPOLESTR* names, UINT count,
                      MEMBERID* ids) {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (!names[0]) return E_INVALIDARG;
    const std::string member = WideToAnsi(names[0]);
    const Func* found = nullptr;
    for (const Type* t = &type; t && !found; t = lib.Referenced(t->base))
        for (const Func& f : t->funcs)
            if (!found && SameName(f.name, member)) found = &f;
    if (!found) return DISP_E_UNKNOWNNAME;
    ids[0] = found->desc.memid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        const std::string name = names[i] ? WideToAnsi(names[i]) : std::string();
        // Any form of the member (get, put, method) may name the parameter.
        for (const Type* t = &type; t && ids[i] == DISPID_UNKNOWN; t = lib.Referenced(t->base)) {
            for (const Func& f : t->funcs) {
                if (f.desc.memid != found->desc.memid) continue;
                for (size_t p = 0; p < f.params.size(); ++p) {
                    if (!f.params[p].name.empty() && SameName(f.params[p].name, name)) {
                        ids[i] = static_cast<DISPID>(p);
                        break;
                    }
                }
                if (ids[i] != DISPID_UNKNOWN) break;
            }
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

namespace {
HRESULT InvokeWithArguments(const Library& lib, const Type& type, const Func& func,
                            const CallPlan& callPlan, void* instance, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* exception, UINT* argError);

// Every call but the shortest: a library read by this platform has every function's plan; one
// made otherwise is made for the call.
[[gnu::noinline]] HRESULT InvokeWithPlan(const Library& lib, const Type& type, const Func& f,
                                         void* instance, DISPPARAMS* params, VARIANT* result,
                                         EXCEPINFO* exception, UINT* argError) {
    std::unique_ptr<CallPlan> madeHere;
    const CallPlan* plan = f.plan.get();
    if (!plan) {
        madeHere = std::make_unique<CallPlan>(lib, f);
        plan = madeHere.get();
    }
    if (params->cArgs == 0 && plan->resultOnly && SUCCEEDED(plan->returnCheck))
        return InvokeResultOnly(type, f, *plan, instance, result, exception);
    return InvokeWithArguments(lib, type, f, *plan, instance, params, result, exception, argError);
}
} // namespace

HRESULT Invoke(const Library& lib, const Type& type, void* instance, MEMBERID memid, WORD flags,
               DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    if (!instance || type.kind != TKIND_INTERFACE) return E_INVALIDARG;
    // A method or a property get without arguments finds its function in the quick calls.
    if ((!params || (params->cArgs == 0 && params->cNamedArgs == 0)) &&
        (flags == DISPATCH_METHOD || flags == DISPATCH_PROPERTYGET) && !type.quickCalls.empty()) {
        if (const QuickCall* q = FindQuick(type, memid, flags))
            return InvokeDirect(type, q->slot, q->hasResult, q->resultType, instance, result,
                                exception);
    }
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    const Func* f = FindMember(lib, type, memid, flags);
    if (!f) return DISP_E_MEMBERNOTFOUND;
    const CallPlan* plan = f->plan.get();
    if (plan && params->cArgs == 0 && plan->resultOnly && SUCCEEDED(plan->returnCheck))
        return InvokeResultOnly(type, *f, *plan, instance, result, exception);
    return InvokeWithPlan(lib, type, *f, instance, params, result, exception, argError);
}

namespace {

// The general call: its bookkeeping takes a frame of its own, which calls without arguments do
// without.
[[gnu::noinline]] HRESULT InvokeWithArguments(const Library& lib, const Type& type,
                                              const Func& func, const CallPlan& callPlan,
                                              void* instance, DISPPARAMS* params, VARIANT* result,
                                              EXCEPINFO* exception, UINT* argError) {
    const Func* f = &func;
    const CallPlan* plan = &callPlan;
    const FUNCDESC& d = f->desc;
    const size_t count = f->params.size();
    UINT ignored = 0;
    if (!argError) argError = &ignored;

    const std::vector<size_t>& formals = plan->formals;
    const size_t formalCount = formals.size();
    // Which argument (index into rgvarg) each formal parameter gets; -1 for none.
    CallArray<long> source(count, -1);
    const UINT total = params->cArgs;
    const UINT named = params->cNamedArgs;
    const bool isPut = d.invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF);
    if (total - named > formalCount) return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < total - named; ++k)
        source[formals[k]] = static_cast<long>(total - 1 - k);
    for (UINT j = 0; j < named; ++j) {
        const DISPID id = params->rgdispidNamedArgs[j];
        size_t slot = 0;
        if (id == DISPID_PROPERTYPUT && isPut && formalCount > 0) {
            slot = formals[formalCount - 1];
        } else if (id >= 0 && static_cast<size_t>(id) < count &&
                   !(d.lprgelemdescParam[id].paramdesc.wParamFlags &
                     (PARAMFLAG_FRETVAL | PARAMFLAG_FLCID))) {
            slot = static_cast<size_t>(id);
        } else {
            *argError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        if (source[slot] != -1) {
            *argError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        source[slot] = static_cast<long>(j);
    }

    Temporaries temps(count);                           // values made for the call
    CallArray<VARIANT> carriers(count, EmptyVariant()); // what is passed: a value or a pointer
    CallArray<VARIANT*> writeBack(count, nullptr);
    CallArray<VARIANTARG*> args(count, nullptr);
    long retval = -1;
    for (size_t i = 0; i < count; ++i) {
        const ELEMDESC& e = d.lprgelemdescParam[i];
        const USHORT pf = e.paramdesc.wParamFlags;
        const Shape& shape = plan->shapes[i];
        VARIANT& temp = temps.values[i];
        VARIANT& carrier = carriers[i];
        if (!shape.ok) return DISP_E_BADVARTYPE;
        if (pf & PARAMFLAG_FLCID) {
            carrier.vt = VT_I4;
            carrier.lVal = 0x0409;
        } else if (pf & PARAMFLAG_FRETVAL) {
            if (!shape.byRef) return DISP_E_BADVARTYPE;
            HRESULT hr = ZeroOf(shape, &temp);
            if (FAILED(hr)) return hr;
            retval = static_cast<long>(i);
        } else if (source[i] < 0) {
            // A missing argument.
            HRESULT hr = S_OK;
            if ((pf & PARAMFLAG_FHASDEFAULT) && e.paramdesc.pparamdescex) {
                hr = Coerce(lib, shape, &e.paramdesc.pparamdescex->varDefaultValue, &temp);
            } else if ((pf & PARAMFLAG_FOPT) && shape.vt == VT_VARIANT) {
                temp.vt = VT_ERROR;
                temp.scode = DISP_E_PARAMNOTFOUND;
            } else if (pf & PARAMFLAG_FOPT) {
                return DISP_E_PARAMNOTOPTIONAL;
            } else {
                return DISP_E_BADPARAMCOUNT;
            }
            if (FAILED(hr)) return hr;
        } else {
            VARIANT* arg = &params->rgvarg[source[i]];
            const bool exact = arg->vt == (VT_BYREF | shape.vt);
            HRESULT hr = S_OK;
            if (!shape.byRef) {
                if ((shape.vt & VT_ARRAY) && (arg->vt == shape.vt || exact)) {
                    // Arrays are passed as the caller holds them.
                    carrier.vt = shape.vt;
                    carrier.parray = exact ? *arg->pparray : arg->parray;
                } else {
                    hr = Coerce(lib, shape, arg, &temp);
                }
            } else if (exact) {
                carrier = *arg;
            } else if (shape.vt == VT_VARIANT) {
                carrier.vt = VT_BYREF | VT_VARIANT;
                carrier.pvarVal = arg;
            } else if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
                // The caller's VARIANT takes the value afterwards.
                const bool in = (pf & PARAMFLAG_FIN) || !(pf & PARAMFLAG_FOUT);
                hr = in && arg->pvarVal->vt != VT_EMPTY ? Coerce(lib, shape, arg->pvarVal, &temp)
                                                        : ZeroOf(shape, &temp);
                writeBack[i] = arg->pvarVal;
            } else if (!(pf & PARAMFLAG_FOUT)) {
                hr = Coerce(lib, shape, arg, &temp);
            } else {
                hr = DISP_E_TYPEMISMATCH;
            }
            if (FAILED(hr)) {
                *argError = static_cast<UINT>(source[i]);
                return hr == E_INVALIDARG ? DISP_E_TYPEMISMATCH : hr;
            }
        }
        if (carrier.vt == VT_EMPTY) {
            if (shape.byRef || (pf & PARAMFLAG_FRETVAL)) {
                carrier.vt = static_cast<VARTYPE>(VT_BYREF | (shape.vt & ~VT_ARRAY));
                carrier.byref = StorageOf(&temp, shape.vt);
            } else {
                carrier = temp; // borrowed: the temporary keeps ownership
            }
        }
        args[i] = &carrier;
    }

    if (FAILED(plan->returnCheck)) return plan->returnCheck;
    const VARTYPE returnType = plan->returnType;
    VARIANT returned;
    SetErrorInfo(0, nullptr);
    if (plan->prepared) {
        ole::CallPrepared(plan->cif, instance, static_cast<ULONG_PTR>(d.oVft), returnType,
                          static_cast<UINT>(count), plan->types.data(), args.data(), &returned);
    } else {
        const HRESULT hr =
            DispCallFunc(instance, static_cast<ULONG_PTR>(d.oVft), d.callconv, returnType,
                         static_cast<UINT>(count), const_cast<VARTYPE*>(plan->types.data()),
                         args.data(), &returned);
        if (FAILED(hr)) return hr;
    }
    if (returnType == VT_HRESULT && FAILED(returned.scode)) {
        if (!exception) return returned.scode;
        FillException(type, instance, returned.scode, exception);
        return DISP_E_EXCEPTION;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!writeBack[i]) continue;
        VariantClear(writeBack[i]);
        *writeBack[i] = temps.values[i];
        VariantInit(&temps.values[i]);
    }
    if (result) {
        VariantClear(result);
        if (retval >= 0) {
            *result = temps.values[retval];
            VariantInit(&temps.values[retval]);
        } else if (returnType != VT_HRESULT && returnType != VT_VOID) {
            *result = returned;
            if (returnType == VT_SAFEARRAY) result->vt = VT_ARRAY | VT_VARIANT;
        }
    }
    return S_OK;
}

} // namespace

} // namespace platform::tlb

extern "C" {

HRESULT DispGetIDsOfNames(ITypeInfo* info, OLECHAR** names, UINT count, DISPID* ids) {
    if (!info) return E_INVALIDARG;
    return info->GetIDsOfNames(names, count, ids);
}

HRESULT DispInvoke(void* object, ITypeInfo* info, DISPID member, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    if (!info) return E_INVALIDARG;
    return info->Invoke(object, member, flags, params, result, exception, argError);
}
}
