// DispCallFunc: a call through an object's function table with arguments described by
// VARTYPEs, made with libffi for the host's calling convention.
#include <ffi.h>

#include <cstring>
#include <vector>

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

// The machine type of a value of `vt`, or nullptr for a type that cannot be passed.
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

} // namespace

extern "C" HRESULT DispCallFunc(void* instance, ULONG_PTR vtableOffset, CALLCONV cc,
                                VARTYPE returnType, UINT argCount, VARTYPE* argTypes,
                                VARIANTARG** args, VARIANT* result) {
    if (!instance || (argCount && (!argTypes || !args)) || vtableOffset % sizeof(void*) != 0)
        return E_INVALIDARG;
    if (cc != CC_STDCALL && cc != CC_CDECL) return E_INVALIDARG;
    void** table = *static_cast<void***>(instance);
    void* function = table[vtableOffset / sizeof(void*)];

    // A member takes a few arguments: their descriptions stay on the stack.
    constexpr UINT kOnStack = 16;
    ffi_type* typesOnStack[kOnStack];
    void* valuesOnStack[kOnStack];
    std::vector<ffi_type*> typesOnHeap;
    std::vector<void*> valuesOnHeap;
    ffi_type** types = typesOnStack;
    void** values = valuesOnStack;
    if (argCount + 1 > kOnStack) {
        typesOnHeap.resize(argCount + 1);
        valuesOnHeap.resize(argCount + 1);
        types = typesOnHeap.data();
        values = valuesOnHeap.data();
    }
    types[0] = &ffi_type_pointer;
    values[0] = &instance;
    for (UINT i = 0; i < argCount; ++i) {
        ffi_type* t = MachineType(argTypes[i]);
        if (!t || t == &ffi_type_void || !args[i]) return DISP_E_BADVARTYPE;
        types[i + 1] = t;
        // The value sits after the VARIANT's type word; a VARIANT goes as a whole.
        values[i + 1] = argTypes[i] == VT_VARIANT   ? static_cast<void*>(args[i])
                        : argTypes[i] == VT_DECIMAL ? static_cast<void*>(&args[i]->decVal)
                                                    : static_cast<void*>(&args[i]->llVal);
    }
    ffi_type* ret = MachineType(returnType);
    if (!ret || returnType == VT_VARIANT) return DISP_E_BADVARTYPE;
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, argCount + 1, ret, types) != FFI_OK)
        return E_INVALIDARG;
    alignas(16) unsigned char raw[32] = {};
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), raw, values);
    if (!result) return S_OK;
    VariantInit(result);
    if (ret == &ffi_type_void) return S_OK;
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
    default:
        std::memcpy(&result->llVal, raw, ret->size);
        break;
    }
    return S_OK;
}
