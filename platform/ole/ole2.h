// The platform's COM and OLE Automation in one include: GUIDs, IUnknown, activation and task
// memory, BSTR and VARIANT, SAFEARRAY, error information, IDispatch and type information,
// structured storage.
#pragma once

#include "platform/ole/errorinfo.h"
#include "platform/ole/guid.h"
#include "platform/ole/oaidl.h"
#include "platform/ole/objbase.h"
#include "platform/ole/oleauto.h"
#include "platform/ole/safearray.h"
#include "platform/ole/storage.h"
#include "platform/ole/unknwn.h"
#include "platform/win/winreg.h"
