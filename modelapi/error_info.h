// Raising error information: the library reports a failure of the model writer as the calling
// thread's error information (an OLE error object), which an automation caller turns into its
// exception. Costs: two OLE strings and one error object per call.
#pragma once

#include "modelapi/hn_string.h"
#include "platform/ole/oaidl.h"

namespace modelapi {

// The source every error object of this library names.
inline constexpr char kErrorSource[] = "legacyapi.DLL";
// The library's error GUID {E042D1A9-104D-101C-B826-00DD01103DE1}.
extern const GUID kErrorGuid;

// Zeroes `record` and puts the code into its code field, then installs an error object with the
// GUID, the source above and, when the text is not empty, the text as its description. Answers
// the code, or 0x80040216 without setting anything when the OLE strings cannot be made.
SUITE_EXPORT HRESULT RaiseErrorInfo(EXCEPINFO* record, const GUID& guid, int code,
                                    const hn_string& text);

} // namespace modelapi
