// The driver's exports under its prefix (XBASE_PREFIX, set by the build: foxpro_, dbase4_ or
// clipper_), each forwarding to the shared driver layer, and the module's export table through
// which a host finds them by name, _KadmoDlgCenter@4 included.
#include <iterator>

#include "platform/win/module.h"
#include "xbase/driver.h"
#include "xbase/xbase.h"

#ifndef XBASE_PREFIX
#error "exports.cpp is compiled with XBASE_PREFIX set to the driver's prefix"
#endif

#define XBASE_JOIN2(a, b) a##b
#define XBASE_JOIN(a, b) XBASE_JOIN2(a, b)
#define XBASE_NAME(name) XBASE_JOIN(XBASE_PREFIX, name)
#define XBASE_TEXT2(x) #x
#define XBASE_TEXT(x) XBASE_TEXT2(x)

XBASE_DECLARE_DRIVER(XBASE_PREFIX)

extern "C" {

int16_t WINAPI XBASE_NAME(serverVersion)(void) {
    return xbase::ServerVersion();
}
HINSTANCE WINAPI XBASE_NAME(set_rc_handle)(HINSTANCE resources) {
    return xbase::SetResourceHandle(resources);
}
int16_t WINAPI XBASE_NAME(serverInit)(int16_t overwrite) {
    return xbase::ServerInit(overwrite);
}
int16_t WINAPI XBASE_NAME(serverCleanup)(void) {
    return xbase::ServerCleanup();
}
int16_t WINAPI XBASE_NAME(serverSetOverwrite)(int16_t, int16_t overwrite) {
    return xbase::SetOverwrite(overwrite);
}
int16_t WINAPI XBASE_NAME(serverOpenDatabase)(HGLOBAL* database, const char* directory, const char*,
                                              const char*, const char*) {
    return xbase::OpenDatabase(database, directory);
}
int16_t WINAPI XBASE_NAME(serverCloseDatabase)(HGLOBAL database) {
    return xbase::CloseDatabase(database);
}
int16_t WINAPI XBASE_NAME(serverCreateTable)(HGLOBAL database, const char* name,
                                             const void* columns, int32_t count) {
    return xbase::CreateTable(database, name, columns, count);
}
int16_t WINAPI XBASE_NAME(serverOpenTable)(HGLOBAL database, const char* name, HGLOBAL* columns,
                                           int32_t* count) {
    return xbase::OpenTable(database, name, columns, count);
}
int16_t WINAPI XBASE_NAME(serverCloseTable)(HGLOBAL database) {
    return xbase::CloseTable(database);
}
int16_t WINAPI XBASE_NAME(serverSetNumColumn)(HGLOBAL database, int32_t value) {
    return xbase::SetNumColumn(database, value);
}
int16_t WINAPI XBASE_NAME(serverSetStrColumn)(HGLOBAL database, const char* text) {
    return xbase::SetStrColumn(database, text);
}
int16_t WINAPI XBASE_NAME(serverSetLongColumn)(HGLOBAL database, const char* text) {
    return xbase::SetStrColumn(database, text);
}
int16_t WINAPI XBASE_NAME(serverSendRow)(HGLOBAL database) {
    return xbase::SendRow(database);
}
int16_t WINAPI XBASE_NAME(serverFetchRow)(HGLOBAL database) {
    return xbase::FetchRow(database);
}
int16_t WINAPI XBASE_NAME(serverNextCol)(HGLOBAL database) {
    return xbase::NextCol(database);
}
int32_t WINAPI XBASE_NAME(serverGetNumColumn)(HGLOBAL database, int32_t column) {
    return xbase::GetNumColumn(database, column);
}
int16_t WINAPI XBASE_NAME(serverGetStrColumn)(HGLOBAL database, int32_t column, char* buffer,
                                              int32_t size) {
    return xbase::GetStrColumn(database, column, buffer, size);
}
int32_t WINAPI XBASE_NAME(serverGetColumnSize)(HGLOBAL database, int32_t column) {
    return xbase::GetColumnSize(database, column);
}
int16_t WINAPI XBASE_NAME(serverOpenIndex)(const char* path, const char*, HGLOBAL* tags,
                                           int32_t* count) {
    return xbase::OpenIndex(path, tags, count);
}
}

namespace {

void WINAPI KadmoDlgCenter(HWND window) {
    xbase::CenterDialog(window);
}

#define XBASE_EXPORT(name)                                                                         \
    { 0, XBASE_TEXT(XBASE_PREFIX) #name, reinterpret_cast<FARPROC>(&XBASE_NAME(name)) }

const platform::ModuleExport kExports[] = {
    XBASE_EXPORT(serverVersion),
    XBASE_EXPORT(set_rc_handle),
    XBASE_EXPORT(serverInit),
    XBASE_EXPORT(serverCleanup),
    XBASE_EXPORT(serverSetOverwrite),
    XBASE_EXPORT(serverOpenDatabase),
    XBASE_EXPORT(serverCloseDatabase),
    XBASE_EXPORT(serverCreateTable),
    XBASE_EXPORT(serverOpenTable),
    XBASE_EXPORT(serverCloseTable),
    XBASE_EXPORT(serverSetNumColumn),
    XBASE_EXPORT(serverSetStrColumn),
    XBASE_EXPORT(serverSetLongColumn),
    XBASE_EXPORT(serverSendRow),
    XBASE_EXPORT(serverFetchRow),
    XBASE_EXPORT(serverNextCol),
    XBASE_EXPORT(serverGetNumColumn),
    XBASE_EXPORT(serverGetStrColumn),
    XBASE_EXPORT(serverGetColumnSize),
    XBASE_EXPORT(serverOpenIndex),
    {0, "_KadmoDlgCenter@4", reinterpret_cast<FARPROC>(&KadmoDlgCenter)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
