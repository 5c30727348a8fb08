// The interface ids of the platform's standard interfaces (their published values).
#include "platform/ole/errorinfo.h"
#include "platform/ole/oaidl.h"
#include "platform/ole/objbase.h"

// For ids that differ only in their first field: 0x00020400 gives
// {00020400-0000-0000-C000-000000000046}.
#define STANDARD_IID(name, l) DEFINE_GUID(name, l, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46)

STANDARD_IID(IID_IUnknown, 0x00000000);
STANDARD_IID(IID_IClassFactory, 0x00000001);
STANDARD_IID(IID_IMalloc, 0x00000002);
STANDARD_IID(IID_IDispatch, 0x00020400);
STANDARD_IID(IID_ITypeInfo, 0x00020401);
STANDARD_IID(IID_ITypeLib, 0x00020402);
STANDARD_IID(IID_IEnumVARIANT, 0x00020404);
// The three error interfaces have other values after the first field, so STANDARD_IID does not fit
// and they are spelled out in full.
DEFINE_GUID(IID_IErrorInfo, 0x1CF2B120, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1,
            0x19);
DEFINE_GUID(IID_ICreateErrorInfo, 0x22F03340, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B,
            0xD1, 0x19);
DEFINE_GUID(IID_ISupportErrorInfo, 0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B,
            0xD1, 0x19);
