// The stand-in's compiler: checks a DataWindow source (release line, datawindow header, table
// clause with its column items, retrieve statement and update specification, text and column
// objects, band lines, balanced parentheses and quotes, '~' escapes inside quoted texts) and
// an application source, and turns an accepted one into its compiled object. The error numbers
// and what each means are listed in README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orca {

struct SourceError {
    std::string number; // "DW01" ...
    std::string text;
    unsigned line = 1, column = 1;
};

struct CompileResult {
    std::vector<SourceError> errors; // in the order found; empty when accepted
    std::string object;              // the compiled object of an accepted source
};

// At most this many errors are reported for one source.
inline constexpr size_t kMaxReportedErrors = 50;

CompileResult CompileDataWindow(std::string_view source);
// An application entry: "application <name>" on its first line and "end application" on its last.
CompileResult CompileApplication(std::string_view source, std::string_view entryName);

} // namespace orca
