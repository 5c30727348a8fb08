// Outside text (names from a seed file or a command line, a server's reason quoting them) as the
// library's messages and the programs that print them show it: control characters go out escaped,
// so that such a text cannot send escape sequences to the terminal. Escaped: C0 controls, DEL and
// the bytes 0x80-0x9F (C1 controls to an 8-bit terminal, and the second byte of a UTF-8 C1
// control), each as "\xNN", and the backslash as "\\" so that an escape reads one way only.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string ForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}
