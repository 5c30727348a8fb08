// Exceptions of the class library. They are thrown as pointers to heap objects; whoever catches
// one calls Delete() when done with it:
//
//     try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
//
// They never leave the class library's own calls across a window procedure: UpdateData catches
// the CUserException that a failed data exchange throws (CDataExchange::Fail).
#pragma once

#include "platform/mfc/object.h"
#include "platform/win/msgbox.h"

class SUITE_EXPORT CException : public CObject {
    DECLARE_DYNAMIC(CException)
  public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    // Deletes the exception object unless it is not meant to be deleted (a static one).
    void Delete();
    // The text that describes the error; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr);
    // Shows the text in a message box (nMessageID's string when there is no text).
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// A failure the user was already told about (a failed data exchange); it shows nothing.
class SUITE_EXPORT CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

// A resource (a device context, a GDI object) could not be had.
class SUITE_EXPORT CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
  public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class SUITE_EXPORT CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
  public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

class SUITE_EXPORT CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
  public:
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;
};

[[noreturn]] SUITE_EXPORT void AfxThrowUserException();
[[noreturn]] SUITE_EXPORT void AfxThrowResourceException();
[[noreturn]] SUITE_EXPORT void AfxThrowNotSupportedException();
[[noreturn]] SUITE_EXPORT void AfxThrowMemoryException();
