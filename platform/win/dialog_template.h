// Dialog templates (RT_DIALOG resources, DIALOG and DIALOGEX), read field by field.
//
// DIALOG:   DWORD style, DWORD exStyle, WORD items, short x, y, cx, cy, menu, class, title,
//           [WORD points, face] when DS_SETFONT; then each item, DWORD-aligned:
//           DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id, class, title,
//           WORD data size, data.
// DIALOGEX: WORD 1, WORD 0xFFFF, DWORD help id, DWORD exStyle, DWORD style, WORD items,
//           short x, y, cx, cy, menu, class, title,
//           [WORD points, WORD weight, BYTE italic, BYTE charset, face] when DS_SETFONT;
//           then each item, DWORD-aligned: DWORD help id, DWORD exStyle, DWORD style,
//           short x, y, cx, cy, DWORD id, class, title, WORD data size, data.
// A menu, class or title is 0x0000 (none), 0xFFFF and a WORD ordinal, or a NUL-terminated
// UTF-16 string; strings are kept in code page 1252.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace platform::win {

struct NameOrOrdinal {
    bool present = false;
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    NameOrOrdinal cls;
    NameOrOrdinal title;
    std::vector<BYTE> data; // creation data
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal cls;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

// False when the data is cut short or malformed; `out` is then unspecified.
__attribute__((visibility("hidden"))) bool ParseDialogTemplate(const BYTE* data, size_t size,
                                                               DialogTemplate* out);

} // namespace platform::win
