/*
 * Records errors in one state object that the whole module shares and turns them into a single
 * message of bounded length. The reporting routines count every error, but only the first of each
 * class writes the text; because the classes count separately, the first error of another class
 * replaces a message already there. Messages that quote the user's text are shortened inside the
 * quotation, so the explanation around it survives. ResetErrors has to run before a parse, or old
 * counts would suppress its messages.
 */
#include "rowfilter/library_state.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rowfilter/scanner.h"

namespace rowfilter {
namespace {

// Longest type word quoted in a lexical message; a longer first line is shortened.
constexpr size_t kTypeWordLimit = 40;

void Store(std::string_view text) {
    char* out = Errors().message;
    const size_t n = std::min(text.size(), kMessageSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The limit includes the dots: with 40, a longer text keeps 37 characters plus "...". A limit
// below 3 would make the subtraction wrap around.
std::string Shortened(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit - 3)) + "...";
}

} // namespace

ErrorState& Errors() {
    static ErrorState state;
    return state;
}

void ResetErrors() {
    Errors() = ErrorState{};
}

// Example with 256 bytes, so room for 255: "Syntax error at '" takes 17 characters and the closing
// quote 1, so a token of up to 237 fits whole and a longer one keeps 234 plus the dots. If not
// even the dots fit, the quoted part is dropped and the final cut applies to prefix and suffix.
void ComposeQuoted(char* out, size_t size, std::string_view prefix, std::string_view quoted,
                   std::string_view suffix) {
    if (size == 0) return;
    const size_t room = size - 1;
    std::string text(prefix);
    if (prefix.size() + quoted.size() + suffix.size() <= room) {
        text += quoted;
    } else if (prefix.size() + suffix.size() + 3 <= room) {
        text += quoted.substr(0, room - prefix.size() - suffix.size() - 3);
        text += "...";
    }
    text += suffix;
    const size_t n = std::min(text.size(), room);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void ReportSyntaxError() {
    ErrorState& e = Errors();
    if (e.syntaxErrors++ != 0) return;
    const std::string& token = TheScanner().CurrentText();
    if (token.empty())
        Store("Syntax error");
    else
        ComposeQuoted(e.message, kMessageSize, "Syntax error at '", token, "'");
}

void ReportLexicalError(std::string_view filterText) {
    ErrorState& e = Errors();
    if (e.lexicalErrors++ != 0) return;
    const size_t lineFeed = filterText.find('\n');
    if (lineFeed == std::string_view::npos) {
        Store("Illegal filter expression: no type specified");
        return;
    }
    // The rest of the text after the first line, and the first line without its "$$$".
    const std::string_view rest = filterText.substr(lineFeed + 1);
    const std::string_view firstLine = filterText.substr(0, lineFeed);
    // Bounding the type word keeps the suffix to at most 39 + 40 + 1 = 80 characters, which leaves
    // 175 for the quoted filter text.
    const std::string typeWord =
        firstLine.size() > 3 ? Shortened(firstLine.substr(3), kTypeWordLimit) : std::string();
    ComposeQuoted(e.message, kMessageSize, "", rest,
                  "  is not a legal filter expression for " + typeWord + "s");
}

void ReportSemanticError(std::string_view message) {
    ErrorState& e = Errors();
    if (e.semanticErrors++ != 0) return;
    Store(message);
}

// Touches no counter, so Errors().Any() stays as it was.
void SetEvaluationMessage(const char* message) {
    Store(message);
}

// A size of 1 yields just the terminator; a size of 10 yields at most 9 characters.
void CopyMessage(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const size_t room = static_cast<size_t>(size) - 1;
    const char* message = Errors().message;
    const size_t n = std::min(std::strlen(message), room);
    std::memcpy(buffer, message, n);
    buffer[n] = '\0';
}

} // namespace rowfilter
