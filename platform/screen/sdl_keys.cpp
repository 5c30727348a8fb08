// Virtual keys of SDL's key symbols and the text conversions of an SDL display.
#include "platform/screen/sdl_keys.h"

#include "platform/win/codepage.h"
#include "platform/win/winuser.h"

namespace platform::screen {
namespace {

// Turns SDL key events and text into the platform's terms, and code page text back into UTF-8. A
// key press goes through VirtualKeyOf, which tries the layout's letters and digits, then the two
// constant tables below, then the key's position. Text from SDL is decoded from UTF-8 by
// TextAs1252 and narrowed to one byte per character; TextAsUtf8 goes the other way through
// AppendUtf8. The functions share no changing state, so they may be called in any order.
struct ScanKey {
    SDL_Scancode scan;
    UINT vk;
};

// Keys by their place on the keyboard, whatever the layout prints on them.
constexpr ScanKey kByPlace[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_F1, VK_F1},
    {SDL_SCANCODE_F2, VK_F2},
    {SDL_SCANCODE_F3, VK_F3},
    {SDL_SCANCODE_F4, VK_F4},
    {SDL_SCANCODE_F5, VK_F5},
    {SDL_SCANCODE_F6, VK_F6},
    {SDL_SCANCODE_F7, VK_F7},
    {SDL_SCANCODE_F8, VK_F8},
    {SDL_SCANCODE_F9, VK_F9},
    {SDL_SCANCODE_F10, VK_F10},
    {SDL_SCANCODE_F11, VK_F11},
    {SDL_SCANCODE_F12, VK_F12},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
};

// Matched by symbol, not position, so a semicolon gives VK_OEM_1 wherever the layout puts it.
// VirtualKeyOf searches this table only after kByPlace has no match.
struct SymbolKey {
    SDL_Keycode sym;
    UINT vk;
};

// Punctuation by the character the layout puts on the key (the US layout's virtual keys).
constexpr SymbolKey kBySymbol[] = {
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// Writes one to three bytes and has no four-byte form, so code must not exceed 0xFFFF. The euro
// sign, 0x20AC, takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string* out, unsigned code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

// The order of the tests decides the result: the layout's letters and digits win over position,
// and position alone is the last resort.
UINT VirtualKeyOf(const SDL_Keysym& key) {
    // SDL's letter symbols are lower case while the virtual keys are the upper-case codes, hence
    // the shift from 'a' to 'A'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<UINT>('A' + (key.sym - SDLK_a));
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9) return static_cast<UINT>('0' + (key.sym - SDLK_0));
    for (const ScanKey& k : kByPlace)
        if (k.scan == key.scancode) return k.vk;
    for (const SymbolKey& k : kBySymbol)
        if (k.sym == key.sym) return k.vk;
    // A letter or digit that the layout puts elsewhere (the number row of a French keyboard).
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return static_cast<UINT>('A' + (key.scancode - SDL_SCANCODE_A));
    // SDL numbers the row 1 to 9 and then 0, so zero needs its own test below; this sum would turn
    // it into ':'.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return static_cast<UINT>('1' + (key.scancode - SDL_SCANCODE_1));
    if (key.scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

// A null pointer gives an empty string. For example, C3 A9 starts with code 3, takes in 0x29 and
// becomes 0xE9, a single byte in the result.
std::string TextAs1252(const char* utf8) {
    std::string out;
    if (!utf8) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        unsigned code = 0;
        int extra = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            code = *p & 0x07;
            extra = 3;
        } else {
            // Bytes F8 to FF land here too; stepping over one byte keeps the loop moving.
            ++p; // a stray continuation byte
            continue;
        }
        ++p;
        bool whole = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The closing zero fails this test as well, so a sequence cut short never reads past
            // the end. The failing byte is not consumed: the outer loop looks at it again as a
            // possible first byte.
            if ((*p & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        // Codes above 0xFFFF need two UTF-16 units, so they are dropped before the cast could cut
        // them down to another character.
        if (!whole || code > 0xFFFF) continue;
        const unsigned char c = Utf16ToCp1252(static_cast<WCHAR>(code));
        // The code page's stand-in for a missing character is '?': only a real '?' is typed.
        if (c != '?' || code == '?') out.push_back(static_cast<char>(c));
    }
    return out;
}

// Each byte passes through unsigned char first, since a signed char from 0x80 up would otherwise
// widen to a negative value.
std::string TextAsUtf8(const std::string& cp1252) {
    std::string out;
    for (char c : cp1252)
        AppendUtf8(&out, Cp1252ToUtf16(static_cast<unsigned char>(c)));
    return out;
}

} // namespace platform::screen
