/*
 * Loads a palette bitmap from the resources with chosen table colours replaced by current system
 * colours, and can rebuild it when those colours change. LoadBitmap remembers the module and
 * resource, and OnSysColorChange reuses them. Both go through LoadSysColorBitmap, which patches a
 * copy of the image and paints it into a new bitmap through the shared memory context.
 */
#include "uibase/ext_bitmap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/resource.h"
#include "uibase/ext_dc.h"
#include "uibase/std_gdi.h"

const CHNColorTranslationMap toolButtonMap[] = {
    {0x000000, COLOR_BTNTEXT},
    {0x808080, COLOR_BTNSHADOW},
    {0xC0C0C0, COLOR_BTNFACE},
    {0xFFFFFF, COLOR_BTNHIGHLIGHT},
};
// The left column is in colour-table order, 0x00RRGGBB, so 0xFFFF00 is yellow here; as a COLORREF
// it would be cyan.
const CHNColorTranslationMap listIconMap[] = {{0xFFFF00, COLOR_WINDOW}};
const CHNColorTranslationMap listSelIconMap[] = {{0xFFFF00, COLOR_HIGHLIGHT}};

namespace {

// A system colour (0x00BBGGRR) in colour-table order (0x00RRGGBB).
DWORD ToTableOrder(COLORREF color) {
    // Swaps red and blue and keeps green: 0x00332211 becomes 0x00112233.
    return (color & 0x00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

DWORD ReadDword(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void WriteDword(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

CHNExtBitmap::CHNExtBitmap(const CHNColorTranslationMap* pMap, int nMapEntries)
    : m_pMap(pMap), m_nMapEntries(nMapEntries) {
    const HNSharedGdi& shared = HNInitSharedGdi();
    // Shortening the count drops the last row, so white has to remain the last entry of
    // toolButtonMap.
    if (pMap == toolButtonMap && nMapEntries == numToolButtonMaps && !shared.bWin31Look)
        m_nMapEntries = numToolButtonMaps - 1; // white stays white
}

BOOL CHNExtBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    DeleteObject();
    m_hInstance = AfxGetResourceHandle();
    m_hRsrc = ::FindResourceA(m_hInstance, lpszResourceName, RT_BITMAP);
    if (!m_hRsrc) return FALSE;
    HBITMAP bitmap = LoadSysColorBitmap();
    if (bitmap) Attach(reinterpret_cast<HGDIOBJ>(bitmap));
    return m_hObject != nullptr;
}

void CHNExtBitmap::OnSysColorChange() {
    if (!m_hRsrc) return;
    // The replacement is built before the old bitmap is deleted, so a failure leaves the old
    // picture in use.
    HBITMAP bitmap = LoadSysColorBitmap();
    if (!bitmap) return;
    DeleteObject();
    Attach(reinterpret_cast<HGDIOBJ>(bitmap));
}

HBITMAP CHNExtBitmap::LoadSysColorBitmap() {
    HGLOBAL loaded = ::LoadResource(m_hInstance, m_hRsrc);
    const BYTE* data = static_cast<const BYTE*>(::LockResource(loaded));
    const DWORD size = ::SizeofResource(m_hInstance, m_hRsrc);
    if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    // Resource images cannot be written to, so the colours are replaced in a copy.
    std::vector<BYTE> copy(data, data + size);
    BITMAPINFOHEADER header;
    std::memcpy(&header, copy.data(), sizeof header);
    // Only images with a colour table of up to 8 bits per pixel pass. A negative height is
    // allowed, as it marks a top-down image.
    if (header.biSize < sizeof header || header.biBitCount == 0 || header.biBitCount > 8 ||
        header.biWidth <= 0 || header.biWidth > 0x8000 || header.biHeight == 0 ||
        header.biHeight < -0x8000 || header.biHeight > 0x8000)
        return nullptr;
    // At 4 bits there are 16 colours and 64 table bytes; after a 40-byte header the pixels start
    // at 104.
    const DWORD colors = 1u << header.biBitCount;
    const size_t tableEnd = header.biSize + size_t{colors} * 4;
    if (tableEnd > size) return nullptr;
    BYTE* table = copy.data() + header.biSize;
    // Only the first 16 entries are translated, also in a 256-colour image.
    for (DWORD i = 0; i < colors && i < 16; ++i) {
        const DWORD entry = ReadDword(table + 4 * i) & 0x00FFFFFFu;
        for (int m = 0; m < m_nMapEntries; ++m) {
            if (entry == m_pMap[m].rgbqFrom) {
                WriteDword(table + 4 * i, ToTableOrder(::GetSysColor(m_pMap[m].iSysColorTo)));
                break;
            }
        }
    }
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    // Rows are padded to 32 bits: 17 pixels at 4 bits are 68 bits, (68 + 31) / 32 = 3 words, so 12
    // bytes.
    const size_t stride = (size_t{DWORD(width)} * header.biBitCount + 31) / 32 * 4;
    // Counts the whole rows that the data holds, so StretchDIBits cannot read past the copy. The
    // subtraction cannot wrap, as tableEnd was checked against size.
    if (header.biCompression != BI_RGB || (size - tableEnd) / stride < size_t(height))
        return nullptr;
    // In the screen's format (the shared memory context is compatible with the screen).
    CDC& temp = CHNExtDC::sm_CDCTemp;
    HBITMAP bitmap = ::CreateBitmap(width, height, static_cast<UINT>(temp.GetDeviceCaps(PLANES)),
                                    static_cast<UINT>(temp.GetDeviceCaps(BITSPIXEL)), nullptr);
    if (!bitmap) return nullptr;
    HGDIOBJ old = ::SelectObject(temp.m_hDC, bitmap);
    ::StretchDIBits(temp.m_hDC, 0, 0, width, height, 0, 0, width, height, copy.data() + tableEnd,
                    reinterpret_cast<const BITMAPINFO*>(copy.data()), DIB_RGB_COLORS, SRCCOPY);
    ::SelectObject(temp.m_hDC, old);
    // Set only on success, so a failed reload keeps the size of the bitmap still in use. The
    // caller owns the returned handle.
    m_nWidth = width;
    m_nHeight = height;
    return bitmap;
}
