// CArchive: buffered little-endian serialisation.
#include "platform/mfc/archive.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode), m_pFile(pFile),
      m_nBufSize(nBufSize < 128 ? 128u : static_cast<UINT>(nBufSize)),
      m_bUserBuf(lpBuf != nullptr) {
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // A loading archive starts empty; a storing one has the whole buffer to fill.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive() {
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            // A destructor reports nothing: a caller who needs the outcome calls Close.
            e->Delete();
        }
    }
    Abort();
}

void CArchive::Abort() {
    if (m_lpBufStart && !m_bUserBuf) delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    m_pFile = nullptr;
}

void CArchive::Close() {
    if (m_pFile) Flush();
    m_pFile = nullptr;
}

void CArchive::Flush() {
    if (!m_pFile) return;
    if (IsLoading()) {
        // Unread bytes go back to the file, so it is positioned after what was consumed.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-static_cast<LONG>(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        return;
    }
    if (m_lpBufCur != m_lpBufStart)
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

void CArchive::NeedStoring() {
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly,
                                 m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::NeedLoading() {
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly,
                                 m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::FillBuffer(UINT nBytesNeeded) {
    NeedLoading();
    const UINT unread = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (unread >= nBytesNeeded) return;
    if (unread && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, unread);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + unread;
    UINT have = unread;
    while (have < nBytesNeeded && m_pFile) {
        const UINT n = m_pFile->Read(m_lpBufMax, m_nBufSize - have);
        if (n == 0) break;
        have += n;
        m_lpBufMax += n;
    }
    if (have < nBytesNeeded)
        AfxThrowArchiveException(CArchiveException::endOfFile,
                                 m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::Put(const void* data, UINT size) {
    NeedStoring();
    if (m_lpBufCur + size > m_lpBufMax) Flush();
    std::memcpy(m_lpBufCur, data, size);
    m_lpBufCur += size;
}

void CArchive::Get(void* data, UINT size) {
    if (m_lpBufCur + size > m_lpBufMax || IsStoring()) FillBuffer(size);
    std::memcpy(data, m_lpBufCur, size);
    m_lpBufCur += size;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    NeedLoading();
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    const UINT buffered = std::min<UINT>(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(out, m_lpBufCur, buffered);
    m_lpBufCur += buffered;
    done += buffered;
    // Large remainders go straight from the file; small ones through the buffer.
    while (done < nMax && m_pFile) {
        const UINT left = nMax - done;
        if (left >= m_nBufSize) {
            const UINT n = m_pFile->Read(out + done, left);
            if (n == 0) break;
            done += n;
            continue;
        }
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        const UINT n = m_pFile->Read(m_lpBufStart, m_nBufSize);
        if (n == 0) break;
        m_lpBufMax = m_lpBufStart + n;
        const UINT take = std::min(left, n);
        std::memcpy(out + done, m_lpBufCur, take);
        m_lpBufCur += take;
        done += take;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    NeedStoring();
    const auto* in = static_cast<const BYTE*>(lpBuf);
    const UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (nMax <= room) {
        std::memcpy(m_lpBufCur, in, nMax);
        m_lpBufCur += nMax;
        return;
    }
    Flush();
    if (nMax >= m_nBufSize) {
        if (m_pFile) m_pFile->Write(in, nMax);
        return;
    }
    std::memcpy(m_lpBufCur, in, nMax);
    m_lpBufCur += nMax;
}

DWORD CArchive::GetBytesLeft() const {
    const DWORD buffered = static_cast<DWORD>(m_lpBufMax - m_lpBufCur);
    if (!m_pFile) return buffered;
    try {
        const DWORD length = m_pFile->GetLength();
        const DWORD position = m_pFile->GetPosition();
        return buffered + (length > position ? length - position : 0);
    } catch (CException* e) {
        e->Delete();
        return ~0u;
    }
}

void CArchive::WriteCount(DWORD dwCount) {
    if (dwCount < 0xFF) {
        *this << static_cast<BYTE>(dwCount);
    } else if (dwCount < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << dwCount;
    }
}

DWORD CArchive::ReadCount() {
    BYTE b = 0;
    *this >> b;
    DWORD count = b;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        count = w;
        if (w == 0xFFFF) *this >> count;
    }
    if (count > GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile,
                                 m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
    return count;
}

void CArchive::WriteString(LPCTSTR lpsz) {
    for (const char* p = lpsz; *p; ++p) {
        if (*p == '\n') *this << static_cast<BYTE>('\r');
        *this << static_cast<BYTE>(*p);
    }
}

BOOL CArchive::ReadString(CString& rString) {
    rString.Empty();
    bool any = false;
    BYTE c = 0;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        rString += static_cast<char>(c);
    }
    if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r')
        rString = rString.Left(rString.GetLength() - 1);
    return any ? TRUE : FALSE;
}

// Numbers are stored little-endian whatever the host's order.
namespace {

template <typename T> void ToLittle(T value, BYTE* out) {
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

template <typename T> T FromLittle(const BYTE* in) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | (static_cast<T>(in[i]) << (8 * i)));
    return value;
}

} // namespace

CArchive& CArchive::operator<<(BYTE by) {
    Put(&by, 1);
    return *this;
}
CArchive& CArchive::operator<<(WORD w) {
    BYTE b[2];
    ToLittle<uint16_t>(w, b);
    Put(b, 2);
    return *this;
}
CArchive& CArchive::operator<<(DWORD dw) {
    BYTE b[4];
    ToLittle<uint32_t>(dw, b);
    Put(b, 4);
    return *this;
}
CArchive& CArchive::operator<<(LONG l) {
    return *this << static_cast<DWORD>(l);
}
CArchive& CArchive::operator<<(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return *this << static_cast<DWORD>(bits);
}
CArchive& CArchive::operator<<(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    BYTE b[8];
    ToLittle<uint64_t>(bits, b);
    Put(b, 8);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
    Get(&by, 1);
    return *this;
}
CArchive& CArchive::operator>>(WORD& w) {
    BYTE b[2];
    Get(b, 2);
    w = FromLittle<uint16_t>(b);
    return *this;
}
CArchive& CArchive::operator>>(DWORD& dw) {
    BYTE b[4];
    Get(b, 4);
    dw = FromLittle<uint32_t>(b);
    return *this;
}
CArchive& CArchive::operator>>(LONG& l) {
    DWORD dw = 0;
    *this >> dw;
    l = static_cast<LONG>(dw);
    return *this;
}
CArchive& CArchive::operator>>(float& f) {
    DWORD bits = 0;
    *this >> bits;
    std::memcpy(&f, &bits, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& d) {
    BYTE b[8];
    Get(b, 8);
    const uint64_t bits = FromLittle<uint64_t>(b);
    std::memcpy(&d, &bits, 8);
    return *this;
}
CArchive& CArchive::operator>>(short& s) {
    WORD w = 0;
    *this >> w;
    s = static_cast<short>(w);
    return *this;
}
CArchive& CArchive::operator>>(char& ch) {
    BYTE b = 0;
    *this >> b;
    ch = static_cast<char>(b);
    return *this;
}

CArchive& operator<<(CArchive& ar, const CString& string) {
    ar.WriteCount(static_cast<DWORD>(string.GetLength()));
    ar.Write(static_cast<LPCTSTR>(string), static_cast<UINT>(string.GetLength()));
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& string) {
    const DWORD count = ar.ReadCount();
    CString text;
    if (count) {
        LPTSTR buffer = text.GetBuffer(static_cast<int>(count));
        const UINT n = ar.Read(buffer, count);
        text.ReleaseBuffer(static_cast<int>(n));
        if (n != count) AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    string = text;
    return ar;
}
