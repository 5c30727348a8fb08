// Reading dialog templates field by field, every length checked against the data.
#include "platform/win/dialog_template.h"

#include "platform/res/template_reader.h"

#include "platform/res/include/winres.h"
#include "platform/win/codepage.h"

namespace platform::win {
namespace {

using Reader = res::TemplateReader;

// A class or title field: 0 for none, 0xFFFF and an ordinal, or a string.
bool NameOrOrd(Reader& r, NameOrOrdinal* out) {
    WORD first;
    // The first word is only peeked, because in a string it is already the first character and
    // String must still find it.
    if (!r.PeekWord(&first)) return false;
    *out = {};
    // Consuming the zero moves the reader on to the next field. An empty string looks the same as
    // none, so `present` stays false.
    if (first == 0x0000) return r.Word(&first);
    out->present = true;
    if (first == 0xFFFF) {
        out->isOrdinal = true;
        // The first read skips the 0xFFFF marker and the second takes the ordinal.
        return r.Word(&first) && r.Word(&out->ordinal);
    }
    return r.String(&out->text);
}

bool ReadItem(Reader& r, bool extended, DialogItemTemplate* item) {
    // Creation data of any length may end the item before, so the padding is skipped here rather
    // than after each item.
    if (!r.AlignDword()) return false;
    if (extended) {
        // Both forms store the two styles as DWORDs but in opposite order, so a mix-up would swap
        // them without failing.
        if (!r.Dword(&item->helpId) || !r.Dword(&item->exStyle) || !r.Dword(&item->style))
            return false;
    } else {
        if (!r.Dword(&item->style) || !r.Dword(&item->exStyle)) return false;
    }
    if (!r.Short(&item->x) || !r.Short(&item->y) || !r.Short(&item->cx) || !r.Short(&item->cy))
        return false;
    if (extended) {
        if (!r.Dword(&item->id)) return false;
    } else {
        WORD id;
        if (!r.Word(&id)) return false;
        // Widened without sign: 0xFFFF becomes 0x0000FFFF, not 0xFFFFFFFF.
        item->id = id;
    }
    if (!NameOrOrd(r, &item->cls) || !NameOrOrd(r, &item->title)) return false;
    if (!item->cls.present) return false; // a control needs a class
    WORD dataSize;
    if (!r.Word(&dataSize)) return false;
    return r.Bytes(dataSize, &item->data);
}

} // namespace

bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out) {
    if (!data || !out) return false;
    *out = {};
    Reader r(data, size);
    WORD version, signature;
    if (!r.Word(&version) || !r.Word(&signature)) return false;
    WORD count;
    // In a plain template these two words are the halves of the style: 0x80C80040 gives version
    // 0x0040 and signature 0x80C8.
    if (version == 1 && signature == 0xFFFF) {
        out->extended = true;
        if (!r.Dword(&out->helpId) || !r.Dword(&out->exStyle) || !r.Dword(&out->style))
            return false;
    } else {
        // Starts over at the first byte, since the words just read belong to the style.
        Reader again(data, size);
        r = again;
        if (!r.Dword(&out->style) || !r.Dword(&out->exStyle)) return false;
    }
    if (!r.Word(&count) || !r.Short(&out->x) || !r.Short(&out->y) || !r.Short(&out->cx) ||
        !r.Short(&out->cy))
        return false;
    if (!NameOrOrd(r, &out->menu) || !NameOrOrd(r, &out->cls) || !r.String(&out->title))
        return false;
    if (out->style & DS_SETFONT) {
        out->hasFont = true;
        if (!r.Word(&out->pointSize)) return false;
        // A plain template has none of these three, and they keep the zeros of the reset.
        if (out->extended &&
            (!r.Word(&out->weight) || !r.Byte(&out->italic) || !r.Byte(&out->charset)))
            return false;
        if (!r.String(&out->face)) return false;
    }
    // An item takes at least 24 bytes: a count beyond what the data can hold is damage.
    if (count > size / 24) return false;
    // The check above bounds this allocation: 100 bytes admit at most 4 items.
    out->items.resize(count);
    for (auto& item : out->items)
        if (!ReadItem(r, out->extended, &item)) return false;
    // Bytes after the last item are not examined and do not fail the parse.
    return true;
}

} // namespace platform::win
