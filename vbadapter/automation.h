// The add-in's helpers for automation work: texts between the ANSI code page and BSTR, VARIANTs
// to and from display texts, the names of HRESULTs and VARIANT types, calling a method by name,
// and reading or raising the thread's error information.
//
// ANSI convention: where these helpers and the client adapter read or write a VT_BSTR VARIANT as
// text, its string field holds an ANSI char* (owned by whoever made it), never a BSTR; such a
// VARIANT must not reach VariantClear or any OLE call.
//
// Messages are shown in boxes with an OK button and no owner unless said. None of these throws.
#pragma once

#include "platform/mfc/mfc.h"
#include "platform/ole/ole2.h"

// A new BSTR of the ANSI text (code page 1252), null for a null text. The caller frees it.
SUITE_EXPORT BSTR AnsiToBstr(const char* text);
// Sets *out to null; 2 for a null text; otherwise stores the new BSTR and returns 0.
SUITE_EXPORT int AnsiToBstrStatus(const char* text, BSTR* out);
// A new ANSI text (delete[]) of the wide text; null for null.
SUITE_EXPORT char* BstrToAnsi(const OLECHAR* text);

// The standard name of an HRESULT ("S_OK", "DISP_E_TYPEMISMATCH"), or "other" (string 38001).
SUITE_EXPORT void HResultName(HRESULT result, CString& name);
// The name of a VARIANT type 0-72 ("Integer", "String", empty for the unnamed ones), "Unknown
// variant type" above.
SUITE_EXPORT const char* VarTypeName(unsigned short type);
// The value as a display text: "VT_EMPTY", numbers ("%d", floats rounded to whole numbers), the
// ANSI text of a VT_BSTR, "Property Set", "TRUE"/"FALSE", else "Unknown variant type".
SUITE_EXPORT CString VariantToDisplayText(const VARIANT* value);
// Parses the text into *out as the type (VT_I2, VT_I4, VT_R4, VT_BSTR as a new ANSI text to be
// freed with delete[], VT_BOOL from "TRUE"/"1"/"FALSE"/"0" in any case): 1 when a value was
// stored, 0 otherwise (the type is set in every case but a null text).
SUITE_EXPORT int ParseVariantText(const char* text, VARIANT* out, unsigned short type);

// One call of a method by name: positional arguments (last first, as in DISPPARAMS) and the
// result.
struct INVOKEBYNAMEDESC {
    const char* method;
    VARIANT* arguments;
    UINT argumentCount;
    IDispatch* object;
    VARIANT* result;
};
// Calls the method: 1 done; 0 after telling the user which step failed.
SUITE_EXPORT int InvokeByName(INVOKEBYNAMEDESC* call);

// The description of the thread's error information as a new ANSI text (delete[]), or null;
// with flag set it is also shown in a box owned by the active window.
SUITE_EXPORT char* ShowAutomationError(int flag);
// Fills the record (code, source "vbadapterdll.dll", description), sets the thread's error
// information for the interface and returns 0x80040200 + code (0x80040206 or 0x80040205 when
// a text could not be made).
SUITE_EXPORT HRESULT RaiseAutomationError(EXCEPINFO* record, REFIID iid, unsigned short code,
                                          const char* description);
