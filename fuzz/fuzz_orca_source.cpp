// Feeds arbitrary texts to the library interface stand-in's DataWindow source checker
// (orca::CompileDataWindow). What the checker promises whatever the text holds:
// - an accepted source has a compiled object, a refused one none;
// - at most the documented number of errors, each with a number, a text, and a line and column
//   inside the text (the line at most one past its last line feed);
// - the same text gives the same answer twice.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "outside/orca/source_checker.h"

namespace {

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_orca_source", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orca::CompileResult r = orca::CompileDataWindow(text);
    Check(r.errors.empty() != r.object.empty(), "an object and errors disagree");
    Check(r.errors.size() <= orca::kMaxReportedErrors, "too many errors");
    const unsigned lines = static_cast<unsigned>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const orca::SourceError& e : r.errors) {
        Check(!e.number.empty() && !e.text.empty(), "an error without number or text");
        Check(e.line >= 1 && e.line <= lines, "an error outside the text's lines");
        Check(e.column >= 1 && e.column <= size + 1, "an error outside the text's columns");
    }
    const orca::CompileResult again = orca::CompileDataWindow(text);
    Check(again.object == r.object && again.errors.size() == r.errors.size(),
          "the same text checked twice differs");
    return 0;
}
