// Reading dialog templates field by field, every length checked against the data.
#include "platform/win/dialog_template.h"

#include "platform/res/include/winres.h"
#include "platform/win/codepage.h"

namespace platform::win {
namespace {

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool Word(WORD* v) {
        if (pos_ > size_ || size_ - pos_ < 2) return false;
        *v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool Dword(DWORD* v) {
        WORD lo, hi;
        if (!Word(&lo) || !Word(&hi)) return false;
        *v = lo | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    bool Short(short* v) {
        WORD w;
        if (!Word(&w)) return false;
        *v = static_cast<short>(w);
        return true;
    }
    bool Byte(BYTE* v) {
        if (pos_ >= size_) return false;
        *v = data_[pos_++];
        return true;
    }
    // A NUL-terminated UTF-16 string, converted to code page 1252.
    bool String(std::string* out) {
        std::u16string wide;
        for (;;) {
            WORD w;
            if (!Word(&w)) return false;
            if (w == 0) break;
            wide.push_back(static_cast<char16_t>(w));
        }
        *out = WideToAnsi(wide);
        return true;
    }
    bool NameOrOrd(NameOrOrdinal* out) {
        WORD first;
        if (!Word(&first)) return false;
        *out = {};
        if (first == 0x0000) return true;
        out->present = true;
        if (first == 0xFFFF) {
            out->isOrdinal = true;
            return Word(&out->ordinal);
        }
        pos_ -= 2;
        return String(&out->text);
    }
    bool Bytes(size_t n, std::vector<BYTE>* out) {
        if (pos_ > size_ || size_ - pos_ < n) return false;
        out->assign(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return true;
    }
    bool AlignDword() {
        const size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
        if (aligned > size_) return false;
        pos_ = aligned;
        return true;
    }

  private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

bool ReadItem(Reader& r, bool extended, DialogItemTemplate* item) {
    if (!r.AlignDword()) return false;
    if (extended) {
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
        item->id = id;
    }
    if (!r.NameOrOrd(&item->cls) || !r.NameOrOrd(&item->title)) return false;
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
    if (version == 1 && signature == 0xFFFF) {
        out->extended = true;
        if (!r.Dword(&out->helpId) || !r.Dword(&out->exStyle) || !r.Dword(&out->style))
            return false;
    } else {
        Reader again(data, size);
        r = again;
        if (!r.Dword(&out->style) || !r.Dword(&out->exStyle)) return false;
    }
    if (!r.Word(&count) || !r.Short(&out->x) || !r.Short(&out->y) || !r.Short(&out->cx) ||
        !r.Short(&out->cy))
        return false;
    if (!r.NameOrOrd(&out->menu) || !r.NameOrOrd(&out->cls) || !r.String(&out->title)) return false;
    if (out->style & DS_SETFONT) {
        out->hasFont = true;
        if (!r.Word(&out->pointSize)) return false;
        if (out->extended &&
            (!r.Word(&out->weight) || !r.Byte(&out->italic) || !r.Byte(&out->charset)))
            return false;
        if (!r.String(&out->face)) return false;
    }
    // An item takes at least 24 bytes: a count beyond what the data can hold is damage.
    if (count > size / 24) return false;
    out->items.resize(count);
    for (auto& item : out->items)
        if (!ReadItem(r, out->extended, &item)) return false;
    return true;
}

} // namespace platform::win
