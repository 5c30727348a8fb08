// Texts in the engine's object streams: a 16-bit length and that many bytes, no terminator. The
// reader checks the length against the bytes the stream still holds before it allocates, so a
// damaged length fails the read (CArchiveException endOfFile) instead of reading past the data.
#pragma once

#include "platform/mfc/archive.h"
#include "platform/mfc/cstring.h"

// Texts longer than 65535 bytes cannot be written: the writer throws CArchiveException generic,
// so that a save fails instead of storing a wrapped length.
void WriteShortText(CArchive& ar, const CString& text);
void ReadShortText(CArchive& ar, CString& text);

// Zero bytes written, and bytes skipped when read.
void WriteZeros(CArchive& ar, UINT count);
void SkipBytes(CArchive& ar, UINT count);
