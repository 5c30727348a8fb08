// syncbridge_make_server: makes a fresh SQLite server for a synchronizer run, the directory with
// its login store, an owner login and the master database "qvmaster".
//
//   syncbridge_make_server <directory> <login> <password variable>
//
// The password comes from the environment variable named, never from the command line; it is
// wiped and unset once used.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbserver/servertypes.h"
#include "outside/modelcore/appserver.h"

namespace {
void IgnoreReport(void*, char*, unsigned long, unsigned long) {}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: syncbridge_make_server <directory> <login> <password variable>\n");
        return 2;
    }
    char* password = getenv(argv[3]);
    if (!password || !*password) {
        fprintf(stderr, "syncbridge_make_server: the environment variable %s is not set\n",
                argv[3]);
        return 2;
    }
    void* type = ExtFindServerTypeByName("SQLite");
    int rc = type ? CreateAppServer(type, argv[1], argv[2], password) : -1;
    HAPPCONN connection = 0;
    if (rc == 0) rc = InitAppServer(&connection, type, IgnoreReport, IgnoreReport);
    if (rc == 0) rc = ConnectAppServer(connection, argv[2], password, argv[1]);
    if (rc == 0) rc = ExecuteAppServerCommand(connection, "CREATE DATABASE qvmaster", 0);
    if (connection) CloseAppServer(connection);
    explicit_bzero(password, strlen(password));
    unsetenv(argv[3]);
    if (rc != 0) {
        fprintf(stderr, "syncbridge_make_server: cannot make the server in %s (%d)\n", argv[1], rc);
        return 1;
    }
    printf("syncbridge_make_server: SQLite server %s with master database qvmaster\n", argv[1]);
    return 0;
}
