// Column names out of DataWindow source, and the combo box's remembered text.
#include "pbwizard/combo_fill.h"

#include <cstring>
#include <string>

namespace {

// Scans DataWindow source token by token to fill a list or combo box with column names, and
// separately puts a combo box's earlier text back after a refill.
bool IsDelimiter(char c) {
    // strchr also matches the terminating null of the delimiter string, so 0 has to be excluded.
    return std::strchr("\"~(). \t\n=", c) != nullptr && c != 0;
}

} // namespace

void ParseColumnNames(const char* source, HWND window, int comboFlag) {
    if (!source) return;
    int state = 0;
    const char* p = source;
    while (*p) {
        while (*p && IsDelimiter(*p))
            ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !IsDelimiter(*p))
            ++p;
        const std::string token(start, static_cast<size_t>(p - start));
        // COLUMN(NAME="emp.id") gives the tokens COLUMN, NAME, emp and id; the first three take
        // the state from 0 to 3, and id is added. Matching is case-sensitive, and a token other
        // than NAME after COLUMN starts the search over.
        switch (state) {
        case 0:
            state = token == "COLUMN" ? 1 : 0;
            break;
        case 1:
            state = token == "NAME" ? 2 : 0;
            break;
        case 2:
            state = 3; // the table name
            break;
        default:
            SendMessageA(window, comboFlag ? CB_ADDSTRING : LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(token.c_str()));
            state = 0;
            break;
        }
    }
}

void RestoreComboText(HWND window, const CString& text, int length) {
    if ((SendMessageA(window, CB_GETCOUNT, 0, 0) & 0xFFFF) == 0) {
        if (length > 0) SetWindowTextA(window, text);
        return;
    }
    if (length > 0) {
        LRESULT item = SendMessageA(window, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
        // CB_ADDSTRING returns the new item's index, so either way item is ready for CB_SETCURSEL.
        if (item == CB_ERR)
            item = SendMessageA(window, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
        SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        return;
    }
    SendMessageA(window, CB_SETCURSEL, 0, 0);
}
