// The connection that copies of a CQVServerProc share: the core library's handle, closed once,
// and the password until a login with it succeeds.
#pragma once

#include <string>

#include "outside/modelcore/appserver.h"

struct CQVServerConnection {
    HAPPCONN handle = 0; // the core fills it in InitAppServer; its address is the handlers' context
    int references = 1;
    std::string password;

    CQVServerConnection() = default;
    CQVServerConnection(const CQVServerConnection&) = delete;
    CQVServerConnection& operator=(const CQVServerConnection&) = delete;
    ~CQVServerConnection();

    void SetPassword(const char* text);
    void WipePassword();
    // Closes the core connection if there is one; later calls do nothing.
    void Close();

    // Sharing between copies.
    CQVServerConnection* Share() {
        ++references;
        return this;
    }
    // Drops one reference; the last one closes the connection and frees the object.
    void Release();
};
