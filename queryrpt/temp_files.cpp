// Temporary file names of the engine.
#include "queryrpt/temp_files.h"

#include "platform/win/tempfile.h"

bool MakeEngineTempFile(CString& name) {
    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) {
        name.Empty();
        return false;
    }
    return MakeTempFileIn(folder, name);
}

bool MakeTempFileIn(const char* folder, CString& name) {
    char path[MAX_PATH];
    if (GetTempFileNameA(folder, "TQB", 0, path) == 0) {
        name.Empty();
        return false;
    }
    name = path;
    return true;
}
