// The shared connection of CQVServerProc copies.
#include "dbserver/connection_owner.h"

namespace {

// Overwrites the bytes in a way the compiler may not drop as a dead store.
void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
    text.shrink_to_fit();
}

} // namespace

CQVServerConnection::~CQVServerConnection() {
    Close();
    WipePassword();
}

void CQVServerConnection::SetPassword(const char* text) {
    WipePassword();
    password = text;
}

void CQVServerConnection::WipePassword() {
    Wipe(password);
}

void CQVServerConnection::Close() {
    if (handle) CloseAppServer(handle);
    handle = 0;
}

void CQVServerConnection::Release() {
    if (--references == 0) delete this;
}
