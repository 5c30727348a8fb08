// Dialog data exchange and UpdateData.
#include "platform/mfc/ddx.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/mfc/exception.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/messagebox.h"

// ---- UpdateData -------------------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

// Builds the exchange object on the stack, runs DoDataExchange once and turns the way it ends into
// the result: a normal return gives TRUE, a thrown CException gives FALSE. Nothing is rolled back,
// so members that were filled before a failing control keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    afx::ThreadState& state = afx::State();
    const HWND savedLockout = state.lockoutNotifyWindow;
    // The old value is put back afterwards, not cleared, so an UpdateData nested inside another
    // one leaves the outer window's lockout in place.
    state.lockoutNotifyWindow = m_hWnd;
    BOOL ok = FALSE;
    try {
        DoDataExchange(&exchange);
        ok = TRUE;
    } catch (CUserException* e) {
        e->Delete(); // the user was told already
    } catch (CException* e) {
        // Other exceptions, such as the one PrepareCtrl throws for a missing control, have not
        // been shown yet, so they are reported here.
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    // Both handlers fall through to this line, so a failed exchange lifts the lockout too.
    state.lockoutNotifyWindow = savedLockout;
    return ok;
}

// ---- CDataExchange ----------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC) {
    // A null dialog pointer gives a null handle and so ends the same way as an unknown id.
    const HWND hWndCtrl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!hWndCtrl) AfxThrowNotSupportedException();
    // Fail and DDV_MaxChars act on this control, so a DDV_ call has to come straight after the
    // DDX_ call for its value.
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    const HWND hWndCtrl = PrepareCtrl(nIDC);
    // Has to follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail() {
    // While filling, the focus stays where it is; the exchange still ends with the throw below.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        // The range 0 to -1 selects the whole text, so typing replaces the refused entry.
        if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    // UpdateData swallows this exception without a message, so whoever calls Fail must have told
    // the user first, as FailWith does.
    AfxThrowUserException();
}

// ---- Helpers ----------------------------------------------------------------------------------

namespace {

CString TextOf(HWND hWnd) {
    CString text;
    const int length = ::GetWindowTextLengthA(hWnd);
    // The size passed counts the terminating null, the length does not: for "12" the length is 2,
    // the size 3 and the result 2.
    const int n = ::GetWindowTextA(hWnd, text.GetBuffer(length), length + 1);
    // The string is cut to what was really copied; an empty or failed read gives an empty string.
    text.ReleaseBuffer(n > 0 ? n : 0);
    return text;
}

// Sets a control's text only when it changes, so that nothing flickers or notifies in vain.
void SetTextIfChanged(HWND hWnd, LPCTSTR text) {
    if (TextOf(hWnd) != text) ::SetWindowTextA(hWnd, text);
}

// Compares plain characters, so the result does not depend on the locale or on whether char is
// signed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Only blanks after the number.
bool RestIsBlank(const char* end) {
    while (*end && IsBlank(*end))
        ++end;
    // "12 " passes; for "12.5" an integer parse stops at the point, which is not blank, so the
    // text is refused.
    return *end == '\0';
}

// Writes the value only on success. The range is checked in the wide type, before the caller
// narrows: for an int, "2147483648" reads well but exceeds the maximum and is refused.
bool ParseSigned(const char* text, long long minimum, long long maximum, long long* value) {
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // When end has not moved there were no digits, which covers the empty text.
    if (end == text || errno == ERANGE || !RestIsBlank(end) || v < minimum || v > maximum)
        return false;
    *value = v;
    return true;
}

bool ParseUnsigned(const char* text, unsigned long long maximum, unsigned long long* value) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    // strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would read as
    // 1. The blanks are skipped first so that the sign is seen.
    if (*p == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p || errno == ERANGE || !RestIsBlank(end) || v > maximum) return false;
    *value = v;
    return true;
}

// The message box comes before Fail because it takes the focus while it is open; Fail then puts it
// on the control.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt) {
    AfxMessageBox(afx::FrameworkString(nIDPrompt), MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt, LPCTSTR arg1, LPCTSTR arg2) {
    CString prompt;
    const LPCTSTR args[2] = {arg1, arg2};
    // A null second argument means that the prompt has one insert.
    AfxFormatStrings(prompt, afx::FrameworkString(nIDPrompt), args, arg2 ? 2 : 1);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

template <typename T> void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value) {
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // The limits of T set the accepted range. On failure FailWith does not return, so the
        // member keeps its old value.
        if (!ParseSigned(TextOf(hWndCtrl), std::numeric_limits<T>::min(),
                         std::numeric_limits<T>::max(), &v))
            FailWith(pDX, AFX_IDP_PARSE_INT);
        value = static_cast<T>(v);
    } else {
        // The longest long long takes 20 characters with its sign, plus the null.
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        SetTextIfChanged(hWndCtrl, text);
    }
}

template <typename T> void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value) {
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        // The minimum is zero by way of ParseUnsigned, which refuses a minus sign.
        if (!ParseUnsigned(TextOf(hWndCtrl), std::numeric_limits<T>::max(), &v))
            FailWith(pDX, AFX_IDP_PARSE_UINT);
        value = static_cast<T>(v);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        SetTextIfChanged(hWndCtrl, text);
    }
}

} // namespace

// ---- Exchange functions -----------------------------------------------------------------------

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // UpdateData runs DoDataExchange again for each exchange; later passes leave here, before
    // PrepareCtrl, and so do not change the last control.
    if (rControl.m_hWnd) return;
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(hWndCtrl);
    else
        SetTextIfChanged(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeSigned(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
    ExchangeSigned(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeUnsigned(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    const HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const CString text = TextOf(hWndCtrl);
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        // strtod also reads "inf" and "nan", which isfinite refuses; "1e999" overflows and sets
        // ERANGE.
        if (end == static_cast<LPCTSTR>(text) || errno == ERANGE || !RestIsBlank(end) ||
            !std::isfinite(v))
            FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = v;
    } else {
        CString text;
        // Fifteen significant digits show 0.1 as "0.1", where seventeen would show
        // 0.10000000000000001.
        text.Format("%.15g", value);
        SetTextIfChanged(hWndCtrl, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 if the walk finds no checked button. When filling, -1 matches no index, so every
    // radio button in the group is unchecked.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    // The group: from the first button to the next control that starts a group.
    do {
        // Other controls inside the group, such as a static, are passed over and use up no index.
        // With buttons A, B, C and B checked, the value is 1.
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED,
                               0);
            }
            ++index;
        }
        // Stepping comes before the WS_GROUP test, so the first button's own WS_GROUP does not end
        // the loop at once.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl &&
             !(static_cast<DWORD>(::GetWindowLongPtrA(hWndCtrl, GWL_STYLE)) & WS_GROUP));
}

// LB_GETCURSEL gives -1 without a selection, and LB_SETCURSEL with -1 clears it, so "none"
// survives both directions.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

// The caller passes the pair of messages, so the same steps serve list boxes and combo boxes.
CString LineText(HWND hWndCtrl, UINT lengthMessage, UINT textMessage, int index) {
    CString text;
    const int length =
        static_cast<int>(::SendMessageA(hWndCtrl, lengthMessage, static_cast<WPARAM>(index), 0));
    // Both controls answer a bad index with a negative number.
    if (length < 0) return text;
    // The text message takes no buffer size, so the buffer has to be sized from the length message
    // first.
    const int n =
        static_cast<int>(::SendMessageA(hWndCtrl, textMessage, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.GetBuffer(length))));
    text.ReleaseBuffer(n > 0 ? n : 0);
    return text;
}

} // namespace

// Without a selection the value becomes empty. When filling, the start index -1 makes the search
// cover the whole list from the top.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const int index = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0));
        value = index >= 0 ? LineText(hWndCtrl, LB_GETTEXTLEN, LB_GETTEXT, index) : CString();
    } else {
        ::SendMessageA(hWndCtrl, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The window text comes first because it may have been typed and match no line; the
        // selected line is read only when that text is empty.
        if (::GetWindowTextLengthA(hWndCtrl) > 0) {
            value = TextOf(hWndCtrl);
        } else {
            const int index = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
            value =
                index >= 0 ? LineText(hWndCtrl, CB_GETLBTEXTLEN, CB_GETLBTEXT, index) : CString();
        }
    } else if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
        SetTextIfChanged(hWndCtrl, value); // the edit shows it (a drop-down list ignores it)
    }
}

// ---- Validation -------------------------------------------------------------------------------

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        // The limit itself passes: with 30, a text of 30 characters is accepted and one of 31
        // refused.
        if (value.GetLength() > nChars) {
            char limit[16];
            std::snprintf(limit, sizeof limit, "%d", nChars);
            FailWith(pDX, AFX_IDP_PARSE_STRING_SIZE, limit, nullptr);
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Both bounds are allowed values. The DDX_ call has already stored the number, so a refused
    // value stays in the member.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    char low[16], high[16];
    std::snprintf(low, sizeof low, "%d", minVal);
    std::snprintf(high, sizeof high, "%d", maxVal);
    FailWith(pDX, AFX_IDP_PARSE_INT_RANGE, low, high);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    // The same test without a sign, so the bounds are printed with %u.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    char low[16], high[16];
    std::snprintf(low, sizeof low, "%u", minVal);
    std::snprintf(high, sizeof high, "%u", maxVal);
    FailWith(pDX, AFX_IDP_PARSE_INT_RANGE, low, high);
}
