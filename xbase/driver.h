// The driver layer that the three xBase drivers share: every export's behaviour, over an engine
// configured for the driver's format (the format part, format.h), with the library-wide state
// of one driver: the resource pack's handle, the engine and its settings, the overwrite flag
// and the memo-close flag. The exports (exports.cpp) forward here.
//
// Messages and the overwrite dialog come from the resource pack. An engine error is reported in
// a message box and fails the call; nothing ends the host process.
#pragma once

#include <stdint.h>

#include "platform/win/globalmem.h"
#include "platform/win/types.h"

namespace xbase {

int16_t ServerVersion();
HINSTANCE SetResourceHandle(HINSTANCE resources);
int16_t ServerInit(int16_t overwrite);
int16_t ServerCleanup();
int16_t SetOverwrite(int16_t overwrite);
int16_t OpenDatabase(HGLOBAL* database, const char* directory);
int16_t CloseDatabase(HGLOBAL database);
int16_t CreateTable(HGLOBAL database, const char* name, const void* columns, int32_t count);
int16_t OpenTable(HGLOBAL database, const char* name, HGLOBAL* columns, int32_t* count);
int16_t CloseTable(HGLOBAL database);
int16_t SetNumColumn(HGLOBAL database, int32_t value);
int16_t SetStrColumn(HGLOBAL database, const char* text);
int16_t SendRow(HGLOBAL database);
int16_t FetchRow(HGLOBAL database);
int16_t NextCol(HGLOBAL database);
int32_t GetNumColumn(HGLOBAL database, int32_t column);
int16_t GetStrColumn(HGLOBAL database, int32_t column, char* buffer, int32_t size);
int32_t GetColumnSize(HGLOBAL database, int32_t column);
int16_t OpenIndex(const char* path, HGLOBAL* tags, int32_t* count);
void CenterDialog(HWND window);

// The overwrite dialog (overwrite_dialog.cpp): shows "Replace existing <path> ?" from the
// resource pack and gives the button that ended it: IDYES, IDNO, IDCANCEL, kYesToAll, or -1
// when the dialog could not be shown.
constexpr int kYesToAll = 10;
int AskOverwrite(HINSTANCE resources, const char* path);

} // namespace xbase
