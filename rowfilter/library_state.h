// The module state that every call of the library shares: the message text, the three error
// counters and the routines that record errors.
#pragma once

#include <cstddef>
#include <string_view>

namespace rowfilter {

// The message text holds at most 255 characters and a terminating zero.
constexpr size_t kMessageSize = 256;

struct ErrorState {
    int syntaxErrors = 0;
    int lexicalErrors = 0;
    int semanticErrors = 0;
    char message[kMessageSize] = {};

    bool Any() const { return syntaxErrors || lexicalErrors || semanticErrors; }
};

ErrorState& Errors();
void ResetErrors();

// Each routine writes its message only for the first error of its class in a parse and counts
// every one. The syntax routine quotes the current token; the lexical routine describes the
// whole filter text; the semantic routine takes its message as given.
void ReportSyntaxError();
void ReportLexicalError(std::string_view filterText);
void ReportSemanticError(std::string_view message);

// Writes prefix + quoted + suffix into the message text. When it does not fit, the quoted part is
// shortened and ends in "..." so that prefix and suffix stay whole.
void ComposeQuoted(char* out, size_t size, std::string_view prefix, std::string_view quoted,
                   std::string_view suffix);
// Stores a message of an evaluation ("Divide by zero").
void SetEvaluationMessage(const char* message);
// Copies the message text into a caller's buffer, cut to size - 1 characters and terminated.
void CopyMessage(char* buffer, int size);

} // namespace rowfilter
