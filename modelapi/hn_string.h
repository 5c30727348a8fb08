// hn_string: the owned 8-bit text that crosses between this library and the data modeller host
// (item names, entry groups, names and texts). An empty string has a null text and length 0.
// Copies and appends cost one allocation and a copy; comparisons are linear.
#pragma once

#include "platform/win/types.h"

class SUITE_EXPORT hn_string {
  public:
    hn_string() = default;
    hn_string(const hn_string& other);
    // A null text gives an empty string.
    hn_string(const char* text);
    virtual ~hn_string();
    hn_string& operator=(const hn_string& other) {
        Assign(other);
        return *this;
    }

    // Copies; an empty source or a null text empties.
    void Assign(const hn_string& other);
    void Assign(const char* text);
    // The old text followed by the argument; an empty or null argument changes nothing.
    void Append(const hn_string& other);
    void Append(const char* text);
    // 1 when the texts are equal byte for byte, a null text counting as "".
    BOOL Equals(const hn_string& other) const;
    BOOL Equals(const char* text) const;
    // The case-insensitive comparison of the code page, 0 when equal; null counts as "".
    int CompareNoCase(const char* text) const;
    int GetLength() const { return m_length; }
    const char* GetText() const { return m_text; }
    void Empty();
    // Drops the text and makes room for n bytes and a NUL; the length becomes n.
    char* Allocate(int n);

  private:
    char* m_text = nullptr;
    int m_length = 0;
};
