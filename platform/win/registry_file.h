// The registry's file: the whole tree as lines of 8-bit text (code page 1252).
//
//   SUITEREG 1
//   key "HKEY_CLASSES_ROOT" "CLSID" "{...}"
//   val "" sz "the default value"
//   val "Count" dword 42
//   val "Raw" bin 3 0a0b0c
//   end
//
// A key line gives a key's full path, one quoted name per level, the root first (a root alone
// for the root's own values); the values after it belong to it. Keys come parents first; a key
// whose parent has no line of its own is an error. A value line gives the name (empty for the
// default value), the type and the data:
// "sz" text for REG_SZ (stored with its NUL), "dword" a decimal number for REG_DWORD, "bin"
// the type number and the bytes in hex for anything else. In quoted text, \\ \" and \xHH stand
// for a backslash, a quote and any byte. The final "end" line tells a whole file from a cut one.
//
// ParseRegistryFile reads such a text into a tree or reports the first fault with its line;
// WriteRegistryFile writes a tree. Both are linear in the size of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace platform {

struct RegValue {
    std::string name;
    DWORD type = 0;
    std::string data; // the raw bytes
};

struct SUITE_EXPORT RegNode {
    std::string name;
    std::vector<RegValue> values; // in the order of their folded names
    std::vector<RegNode> keys;    // in the order of their folded names

    RegValue* FindValue(std::string_view valueName);
    RegNode* FindKey(std::string_view keyName);
    // The sub-key of that name, made when missing.
    RegNode& Key(std::string_view keyName, bool* created = nullptr);
    RegValue& Value(std::string_view valueName);
    bool RemoveKey(std::string_view keyName);
    bool RemoveValue(std::string_view valueName);
};

// The names of the roots, in the order of their handles' low bits.
inline constexpr const char* kRegistryRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                 "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
inline constexpr size_t kMaxRegistryKeyName = 255;
inline constexpr size_t kMaxRegistryValueName = 16383;

// The registry's case rule for names: equal after folding each byte to lower case (1252).
SUITE_EXPORT int CompareRegistryNames(std::string_view a, std::string_view b);

// `tree` gets one node per root, in kRegistryRoots order. False with `error` ("line 3: ...")
// when the text is not a whole registry file; `tree` is then untouched.
SUITE_EXPORT bool ParseRegistryFile(std::string_view text, std::vector<RegNode>* tree,
                                    std::string* error);
SUITE_EXPORT std::string WriteRegistryFile(const std::vector<RegNode>& tree);

} // namespace platform
