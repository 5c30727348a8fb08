// DispCallFunc: a call through an object's function table with arguments described by
// VARTYPEs, made with libffi for the host's calling convention.
#include <ffi.h>

#include <cstring>
#include <vector>

#include "platform/ole/call_plan.h"
#include "platform/ole/oaidl.h"

namespace {

// A VARIANT passed by value: 24 bytes of integer words, which the calling convention passes in
// memory whatever the words hold.
ffi_type* VariantType() {
    static ffi_type* elements[] = {&ffi_type_uint64, &ffi_type_uint64, &ffi_type_uint64, nullptr};
    static ffi_type type = {sizeof(VARIANT), alignof(VARIANT), FFI_TYPE_STRUCT, elements};
    return &type;
}

ffi_type* DecimalType() {
    static ffi_type* elements[] = {&ffi_type_uint64, &ffi_type_uint64, nullptr};
    static ffi_type type = {sizeof(DECIMAL), alignof(DECIMAL), FFI_TYPE_STRUCT, elements};
    return &type;
}

} // namespace

namespace platform::ole {

ffi_type* MachineType(VARTYPE vt) {
    if (vt & (VT_BYREF | VT_ARRAY)) return &ffi_type_pointer;
    switch (vt) {
    case VT_I1:
        return &ffi_type_sint8;
    case VT_UI1:
        return &ffi_type_uint8;
    case VT_I2:
    case VT_BOOL:
        return &ffi_type_sint16;
    case VT_UI2:
        return &ffi_type_uint16;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
    case VT_HRESULT:
        return &ffi_type_sint32;
    case VT_UI4:
    case VT_UINT:
        return &ffi_type_uint32;
    case VT_I8:
    case VT_CY:
        return &ffi_type_sint64;
    case VT_UI8:
        return &ffi_type_uint64;
    case VT_R4:
        return &ffi_type_float;
    case VT_R8:
    case VT_DATE:
        return &ffi_type_double;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_PTR:
    case VT_SAFEARRAY:
    case VT_LPSTR:
    case VT_LPWSTR:
        return &ffi_type_pointer;
    case VT_VARIANT:
        return VariantType();
    case VT_DECIMAL:
        return DecimalType();
    case VT_EMPTY:
    case VT_VOID:
        return &ffi_type_void;
    default:
        return nullptr;
    }
}

// The value an argument's VARIANT passes: what follows its type word, or the VARIANT as a whole.
void* ArgumentValue(VARTYPE type, VARIANTARG* arg) {
    return type == VT_VARIANT   ? static_cast<void*>(arg)
           : type == VT_DECIMAL ? static_cast<void*>(&arg->decVal)
                                : static_cast<void*>(&arg->llVal);
}

void CallPrepared(const ffi_cif& cif, void* instance, ULONG_PTR vtableOffset, VARTYPE returnType,
                  UINT argCount, const VARTYPE* argTypes, VARIANTARG** args, VARIANT* result) {
    void** table = *static_cast<void***>(instance);
    void* function = table[vtableOffset / sizeof(void*)];

    // A member takes a few arguments: their addresses stay on the stack.
    constexpr UINT kOnStack = 16;
    void* valuesOnStack[kOnStack];
    std::vector<void*> valuesOnHeap;
    void** values = valuesOnStack;
    if (argCount + 1 > kOnStack) {
        valuesOnHeap.resize(argCount + 1);
        values = valuesOnHeap.data();
    }
    values[0] = &instance;
    for (UINT i = 0; i < argCount; ++i)
        values[i + 1] = ArgumentValue(argTypes[i], args[i]);
    alignas(16) unsigned char raw[32] = {};
    ffi_call(const_cast<ffi_cif*>(&cif), reinterpret_cast<void (*)()>(function), raw, values);
    if (!result) return;
    VariantInit(result);
    if (cif.rtype == &ffi_type_void) return;
    result->vt = returnType == VT_HRESULT ? static_cast<VARTYPE>(VT_ERROR) : returnType;
    // Integer results narrower than a register come back widened to a full register.
    switch (returnType) {
    case VT_I1:
    case VT_UI1:
        result->bVal = static_cast<BYTE>(*reinterpret_cast<ffi_arg*>(raw));
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        result->iVal = static_cast<SHORT>(*reinterpret_cast<ffi_arg*>(raw));
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_HRESULT:
        result->lVal = static_cast<LONG>(*reinterpret_cast<ffi_arg*>(raw));
        break;
    case VT_DECIMAL:
        // A DECIMAL fills the whole VARIANT; its first word, reserved, is where the type goes.
        std::memcpy(&result->decVal, raw, sizeof result->decVal);
        result->vt = VT_DECIMAL;
        break;
    default: // a value of at most a word: a VARIANT is never a result
        std::memcpy(&result->llVal, raw, cif.rtype->size);
        break;
    }
}

} // namespace platform::ole

extern "C" HRESULT DispCallFunc(void* instance, ULONG_PTR vtableOffset, CALLCONV cc,
                                VARTYPE returnType, UINT argCount, VARTYPE* argTypes,
                                VARIANTARG** args, VARIANT* result) {
    using platform::ole::MachineType;
    if (!instance || (argCount && (!argTypes || !args)) || vtableOffset % sizeof(void*) != 0)
        return E_INVALIDARG;
    if (cc != CC_STDCALL && cc != CC_CDECL) return E_INVALIDARG;

    // A member takes a few arguments: their descriptions stay on the stack.
    constexpr UINT kOnStack = 16;
    ffi_type* typesOnStack[kOnStack];
    std::vector<ffi_type*> typesOnHeap;
    ffi_type** types = typesOnStack;
    if (argCount + 1 > kOnStack) {
        typesOnHeap.resize(argCount + 1);
        types = typesOnHeap.data();
    }
    types[0] = &ffi_type_pointer;
    for (UINT i = 0; i < argCount; ++i) {
        ffi_type* t = MachineType(argTypes[i]);
        if (!t || t == &ffi_type_void || !args[i]) return DISP_E_BADVARTYPE;
        types[i + 1] = t;
    }
    ffi_type* ret = MachineType(returnType);
    if (!ret || returnType == VT_VARIANT) return DISP_E_BADVARTYPE;
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, argCount + 1, ret, types) != FFI_OK)
        return E_INVALIDARG;
    platform::ole::CallPrepared(cif, instance, vtableOffset, returnType, argCount, argTypes, args,
                                result);
    return S_OK;
}
