// Late binding through type information: the name lookup and the call behind
// ITypeInfo::GetIDsOfNames and ITypeInfo::Invoke. Internal to the platform library.
#pragma once

#include "platform/ole/typelib_data.h"

namespace platform::tlb {

HRESULT GetIDsOfNames(const Library& lib, const Type& type, LPOLESTR* names, UINT count,
                      MEMBERID* ids);
HRESULT Invoke(const Library& lib, const Type& type, void* instance, MEMBERID memid, WORD flags,
               DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError);

} // namespace platform::tlb
