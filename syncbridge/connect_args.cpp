// GetArgItem, ParseConnectArgs and the wiping of secrets.
#include "syncbridge/connect_args.h"

#include <stdlib.h>
#include <string.h>

int GetArgItem(const char* text, int n, char* buffer, char separator) {
    buffer[0] = '\0';
    if (!text) return 0;
    const char* start = text;
    for (int i = 1; i < n; ++i) {
        const char* next = strchr(start, separator);
        if (!next) {
            // Fewer separators than asked for: the item is missing.
            return 0;
        }
        start = next + 1;
    }
    const char* end = strchr(start, separator);
    const size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    if (length > SY_ARG_ITEM_MAX) return -1;
    memcpy(buffer, start, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

namespace {

// Fetches item n into out, trimmed. -1 too long, 0 empty, else its untrimmed length.
int Item(const char* text, int n, CString& out) {
    char buffer[SY_ARG_ITEM_MAX + 1];
    const int length = GetArgItem(text, n, buffer, ',');
    if (length > 0) {
        out = buffer;
        out.TrimLeft();
        out.TrimRight();
    } else {
        out.Empty();
    }
    explicit_bzero(buffer, sizeof buffer);
    return length;
}

// Moves the password variable into out and wipes and unsets it; out stays empty without one.
void TakePasswordVariable(CString& out) {
    char* value = getenv(SY_PASSWORD_VARIABLE);
    if (!value) return;
    out = value;
    SYWipe(value);
    unsetenv(SY_PASSWORD_VARIABLE);
}

// The five items; 1 parsed, 0 rejected. *passwordItem receives the fifth item's untrimmed
// length (0 when it is missing or empty).
int SplitConnectArgs(const char* text, CString& server, CString& master, CString& type,
                     CString& login, CString& password, int* passwordItem) {
    *passwordItem = 0;
    if (!text || !*text) return 0;
    if (Item(text, 1, server) <= 0) return 0;
    if (Item(text, 2, master) < 0) return 0;
    if (Item(text, 3, type) <= 0) return 0;
    if (Item(text, 4, login) <= 0) return 0;
    *passwordItem = Item(text, 5, password);
    return *passwordItem < 0 ? 0 : 1;
}

} // namespace

int ParseConnectArgs(const char* text, CString& server, CString& master, CString& type,
                     CString& login, CString& password) {
    // The variable leaves the environment whatever the items say, so that it is never left
    // readable by this process or its children.
    CString fromEnvironment;
    TakePasswordVariable(fromEnvironment);
    int passwordItem = 0;
    const int parsed = SplitConnectArgs(text, server, master, type, login, password, &passwordItem);
    if (!parsed)
        SYWipe(password);
    else if (passwordItem == 0)
        password = fromEnvironment;
    SYWipe(fromEnvironment);
    return parsed;
}

void SYWipe(CString& text) {
    const int length = text.GetLength();
    if (length > 0) {
        explicit_bzero(text.GetBuffer(length), static_cast<size_t>(length));
        text.ReleaseBuffer(0);
    }
    text.Empty();
}

void SYWipe(char* text) {
    if (text) explicit_bzero(text, strlen(text));
}
