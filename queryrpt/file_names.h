// The names of saved dataset files as the automation layer takes and reports them.
//
// A name is refused, never cut, when it does not fit the system's path limit: a cut name would
// open or overwrite another file than the one asked for.
#pragma once

#include <string>

// The longest file name accepted, in bytes of its ANSI form (a path buffer of 260 with its
// terminator).
constexpr size_t kMaxFileName = 259;

// The fully qualified form of a name (relative to the working folder; "." and ".." parts and
// repeated separators resolved, without asking the file system). The host's file names are
// case-sensitive, so the letters keep their case. False for an empty name, one holding a NUL,
// one whose result is longer than kMaxFileName, or when the working folder is unknown.
bool CanonicalFileName(const std::string& name, std::string& out);
// The title of a file name: its last part, after the last separator.
std::string FileTitleOf(const std::string& name);
