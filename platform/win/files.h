// The 16-bit style file calls (_lopen, _lread, ...) that the table file readers and writers use.
// An HFILE is the operating system's file descriptor; HFILE_ERROR marks failure.
#pragma once

#include "platform/win/types.h"

typedef int HFILE;
#define HFILE_ERROR (-1)

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

extern "C" {
SUITE_EXPORT HFILE _lopen(LPCSTR path, int mode);
// Creates or truncates the file for reading and writing.
SUITE_EXPORT HFILE _lcreat(LPCSTR path, int attributes);
// Bytes read (short at the end of the file), or HFILE_ERROR.
SUITE_EXPORT UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Bytes written, or HFILE_ERROR.
SUITE_EXPORT UINT _lwrite(HFILE file, LPCSTR buffer, UINT count);
// New position from the start, or HFILE_ERROR.
SUITE_EXPORT LONG _llseek(HFILE file, LONG offset, int origin);
SUITE_EXPORT HFILE _lclose(HFILE file);
}
