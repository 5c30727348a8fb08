// The lists of server errors whose messages the caller's handlers suppress.
#include "dbserver/serverproc.h"

namespace {

// Keeps two separate lists of error numbers, chosen by whether leavingErrorCode is nonzero, and
// searches them from the front. Suppress adds a number only when its list lacks it, so Unsuppress
// need remove just one entry from each list.
CDWordArray& List(int leavingErrorCode) {
    return leavingErrorCode ? CQVServerProc::m_SuppressArrayLeavingErrorCode
                            : CQVServerProc::m_SuppressArray;
}

// The lists hold DWORDs, so the number is cast the same way before comparing: -1 matches
// 4294967295.
int Find(const CDWordArray& list, long error) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == static_cast<DWORD>(error)) return i;
    return -1;
}

} // namespace

void CQVServerProc::Suppress(long error, int leavingErrorCode) {
    if (!IsSuppressed(error, leavingErrorCode))
        List(leavingErrorCode).Add(static_cast<DWORD>(error));
}

void CQVServerProc::Unsuppress(long error) {
    for (CDWordArray* list : {&m_SuppressArray, &m_SuppressArrayLeavingErrorCode}) {
        const int at = Find(*list, error);
        if (at >= 0) list->RemoveAt(at);
    }
}

int CQVServerProc::IsSuppressed(long error, int leavingErrorCode) {
    return Find(List(leavingErrorCode), error) >= 0 ? 1 : 0;
}
