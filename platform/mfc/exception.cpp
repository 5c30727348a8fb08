// Exceptions and the framework's message texts.
#include "platform/mfc/exception.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/internal.h"
#include "platform/mfc/messagebox.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

namespace afx {

CString FrameworkString(UINT nID) {
    CString text;
    if (text.LoadString(nID)) return text;
    switch (nID) {
    case AFX_IDP_PARSE_INT:
        return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL:
        return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE:
        return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE:
        return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE:
        return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON:
        return "Please select a button.";
    case AFX_IDP_PARSE_BYTE:
        return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT:
        return "Please enter a positive integer.";
    case AFX_IDP_INTERNAL_FAILURE:
        return "Internal application error.";
    case AFX_IDS_RESOURCE_EXCEPTION:
        return "A required resource was unavailable.";
    case AFX_IDS_MEMORY_EXCEPTION:
        return "Out of memory.";
    case AFX_IDS_NOT_SUPPORTED_EXCEPTION:
        return "An unsupported operation was attempted.";
    default:
        return CString();
    }
}

} // namespace afx

namespace {

BOOL CopyMessage(UINT nID, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    const CString text = afx::FrameworkString(nID);
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

} // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char text[512];
    if (GetErrorMessage(text, sizeof text)) return AfxMessageBox(text, nType);
    if (nMessageID == 0) nMessageID = AFX_IDP_INTERNAL_FAILURE;
    return AfxMessageBox(afx::FrameworkString(nMessageID), nType);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    return CopyMessage(AFX_IDS_RESOURCE_EXCEPTION, lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    return CopyMessage(AFX_IDS_NOT_SUPPORTED_EXCEPTION, lpszError, nMaxError, pnHelpContext);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    return CopyMessage(AFX_IDS_MEMORY_EXCEPTION, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowUserException() {
    throw new CUserException;
}

void AfxThrowResourceException() {
    throw new CResourceException;
}

void AfxThrowNotSupportedException() {
    throw new CNotSupportedException;
}

void AfxThrowMemoryException() {
    throw new CMemoryException;
}
