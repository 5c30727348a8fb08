// SAFEARRAY: arrays of automation values with their bounds, as VARIANTs carry them (VT_ARRAY).
//
// An array has 1 to 65535 dimensions, each with a lower bound and an element count; dimension 1
// is the one given first at creation and varies fastest in memory. The descriptor keeps the
// bounds last dimension first (rgsabound[0] is the last dimension), as the documented layout
// does. Index vectors give dimension 1 first. Elements of BSTR, VARIANT and interface arrays are
// owned: putting copies (a new string, VariantCopy, AddRef), getting copies out, destroying
// frees them. A locked array (SafeArrayLock, SafeArrayAccessData) cannot be destroyed or
// resized. Costs: element access is linear in the number of dimensions; a copy is linear in the
// elements.
#pragma once

#include "platform/ole/unknwn.h"

typedef struct tagSAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
} SAFEARRAYBOUND, *LPSAFEARRAYBOUND;

typedef struct tagSAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY, *LPSAFEARRAY;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

extern "C" {
SUITE_EXPORT SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
SUITE_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
SUITE_EXPORT HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** out);
SUITE_EXPORT HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT dims, SAFEARRAY** out);
// Allocates zeroed data for the bounds set in the descriptor.
SUITE_EXPORT HRESULT SafeArrayAllocData(SAFEARRAY* psa);
SUITE_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* psa);
SUITE_EXPORT HRESULT SafeArrayDestroyData(SAFEARRAY* psa);
SUITE_EXPORT HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa);
SUITE_EXPORT UINT SafeArrayGetDim(SAFEARRAY* psa);
SUITE_EXPORT UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// `dim` counts from 1; DISP_E_BADINDEX outside 1 to the number of dimensions.
SUITE_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound);
SUITE_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound);
SUITE_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);
SUITE_EXPORT HRESULT SafeArrayLock(SAFEARRAY* psa);
SUITE_EXPORT HRESULT SafeArrayUnlock(SAFEARRAY* psa);
SUITE_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
SUITE_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// DISP_E_BADINDEX for an index outside its dimension's bounds.
SUITE_EXPORT HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* indices, void** element);
SUITE_EXPORT HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* value);
// `value` is the BSTR or the interface itself for BSTR and interface arrays, else a pointer to
// the value. SafeArrayGetElement always writes through a pointer to the element type.
SUITE_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* value);
SUITE_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);
// Copies the elements into an array of the same shape, freeing what it held.
SUITE_EXPORT HRESULT SafeArrayCopyData(SAFEARRAY* source, SAFEARRAY* target);
// Changes the last dimension; elements cut off are freed, new ones are zero.
SUITE_EXPORT HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* lastBound);
}
