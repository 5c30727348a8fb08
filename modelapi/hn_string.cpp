// The host-crossing string (see hn_string.h).
#include "modelapi/hn_string.h"

#include <cstring>
#include <new>

#include "platform/win/nls.h"

// Keeps one heap buffer and its length in step: whatever changes the text replaces the whole
// buffer, and the constructors rely on the members starting as null and 0. Assign and Append build
// the new buffer before freeing the old one, so when memory runs out they silently keep the old
// text.
hn_string::hn_string(const hn_string& other) {
    Assign(other);
}

hn_string::hn_string(const char* text) {
    Assign(text);
}

hn_string::~hn_string() {
    Empty();
}

void hn_string::Empty() {
    delete[] m_text;
    m_text = nullptr;
    m_length = 0;
}

// The old text is gone even when this fails. Allocate(0) gives a one-byte buffer, not null, and
// the length stays n however little the caller writes.
char* hn_string::Allocate(int n) {
    Empty();
    if (n < 0) return nullptr;
    m_text = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (!m_text) return nullptr;
    std::memset(m_text, 0, static_cast<size_t>(n) + 1);
    m_length = n;
    return m_text;
}

void hn_string::Assign(const hn_string& other) {
    if (&other == this) return;
    Assign(other.m_text);
}

void hn_string::Assign(const char* text) {
    if (text == m_text) return;
    if (!text || !*text) {
        Empty();
        return;
    }
    const int length = static_cast<int>(std::strlen(text));
    char* copy = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!copy) return;
    std::memcpy(copy, text, static_cast<size_t>(length) + 1);
    // Freed only after the copy, since the argument may point into this string's own buffer.
    Empty();
    m_text = copy;
    m_length = length;
}

void hn_string::Append(const hn_string& other) {
    if (&other == this) {
        const hn_string copy(other);
        Append(copy.m_text);
        return;
    }
    Append(other.m_text);
}

void hn_string::Append(const char* text) {
    if (!text || !*text) return;
    const size_t extra = std::strlen(text);
    const size_t length = static_cast<size_t>(m_length) + extra;
    char* joined = new (std::nothrow) char[length + 1];
    if (!joined) return;
    if (m_length) std::memcpy(joined, m_text, static_cast<size_t>(m_length));
    // Copies the NUL too: "ab" plus "cde" allocates 6 bytes and puts 4 at offset 2.
    std::memcpy(joined + m_length, text, extra + 1);
    delete[] m_text;
    m_text = joined;
    m_length = static_cast<int>(length);
}

BOOL hn_string::Equals(const hn_string& other) const {
    return Equals(other.m_text);
}

BOOL hn_string::Equals(const char* text) const {
    return std::strcmp(m_text ? m_text : "", text ? text : "") == 0;
}

int hn_string::CompareNoCase(const char* text) const {
    return lstrcmpiA(m_text ? m_text : "", text ? text : "");
}
