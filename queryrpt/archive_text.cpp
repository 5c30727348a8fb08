// The 16-bit texts and the reserved bytes of the engine's object streams.
#include "queryrpt/archive_text.h"

#include "platform/mfc/file_exception.h"

void WriteShortText(CArchive& ar, const CString& text) {
    const int length = text.GetLength();
    if (length > 0xFFFF) AfxThrowArchiveException(CArchiveException::generic);
    ar << static_cast<WORD>(length);
    if (length > 0) ar.Write(static_cast<LPCTSTR>(text), static_cast<UINT>(length));
}

void ReadShortText(CArchive& ar, CString& text) {
    WORD length = 0;
    ar >> length;
    if (length > ar.GetBytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile);
    text.Empty();
    if (length == 0) return;
    char* buffer = text.GetBufferSetLength(length);
    if (ar.Read(buffer, length) != length) {
        text.Empty();
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    text.ReleaseBuffer(length);
}

void WriteZeros(CArchive& ar, UINT count) {
    static const BYTE kZeros[32] = {};
    while (count > 0) {
        const UINT piece = count < sizeof kZeros ? count : UINT(sizeof kZeros);
        ar.Write(kZeros, piece);
        count -= piece;
    }
}

void SkipBytes(CArchive& ar, UINT count) {
    BYTE scratch[32];
    while (count > 0) {
        const UINT piece = count < sizeof scratch ? count : UINT(sizeof scratch);
        if (ar.Read(scratch, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        count -= piece;
    }
}
