// The server-type functions: each forwards to the core library and returns its result as is.
#include "dbserver/servertypes.h"

#include "outside/modelcore/appserver.h"

void* ExtFindServerTypeByName(const char* name) {
    return FindServerTypeByName(name);
}

void* ExtFindServerTypeByNdx(unsigned short index) {
    return FindServerTypeByNdx(index);
}

unsigned short ExtGetServerTypeCount(void) {
    return GetServerTypeCount();
}

const char* ExtGetAppServerName(void* server) {
    return GetAppServerName(server);
}

unsigned short ExtGetAppServerDBMS(void* server) {
    return GetAppServerDBMS(server);
}

int ExtGetAppServerFormat(void* server) {
    return GetAppServerFormat(server);
}

long ExtGetAppServerFirstError(void* server) {
    return GetAppServerFirstError(server);
}

const char* ExtGetAppServerRunCommand(void* server) {
    return GetAppServerRunCommand(server);
}

const char* ExtGetAppServerCommand(void* server, int command) {
    return GetAppServerCommand(server, command);
}

const char* ExtGetAppServerDatabaseString(void* server) {
    return GetAppServerDatabaseString(server);
}

const char* ExtGetAppServerSizeString(void* server) {
    return GetAppServerSizeString(server);
}

short ExtisRqxSqlError(void* server, long number) {
    return isRqxSqlError(server, number);
}

const char* ExtAppServerGetDbmsName(uint32_t connection) {
    return AppServerGetDbmsName(connection);
}

const APPSERVERINFO* ExtAppServerGetInfo(uint32_t connection) {
    return AppServerGetInfo(connection);
}
