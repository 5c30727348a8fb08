// The colour-name table.
#include "formbuilder/color_names.h"

#include <cstring>

namespace {

struct ColorName {
    const char* name;
    DWORD value;
};

const ColorName kColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuschia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

} // namespace

// Failure cannot be mistaken for a colour, because table values use the low three bytes only:
// "Maroon" gives 0x000080, red at half strength, while "maroon" matches no entry and gives
// 0xFFFFFFFF. Null is caught first, as strcmp must not receive it.
DWORD ColorNameToRGB(const char* name) {
    if (!name) return 0xFFFFFFFFu;
    for (const ColorName& color : kColors)
        if (std::strcmp(color.name, name) == 0) return color.value;
    return 0xFFFFFFFFu;
}
