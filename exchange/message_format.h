// Bounded formatting of the libraries' message texts. A message text from the string table
// takes its arguments at "%s" (a text; null gives nothing) and "%d" (a number); "%%" is a
// percent sign and any other "%" stays as it is. The result is cut to a limit, so no argument
// can make a message longer than its buffer would have been. Linear in the result's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct MessageArg {
    MessageArg(const char* text) : text(text) {}
    MessageArg(long number) : isNumber(true), number(number) {}
    const char* text = nullptr;
    bool isNumber = false;
    long number = 0;
};

// Fills the placeholders of `format` with `args` in order (one each; a placeholder with no
// argument left gives nothing), and cuts the result to `maxChars` characters.
std::string FormatMessageText(std::string_view format, const std::vector<MessageArg>& args,
                              size_t maxChars);

// The ordered form: the first four characters of `text` are order digits, the k-th of which
// ("1" to "4") names which of the four arguments fills the k-th "%s"; a character other than "1"
// to "4" at position k selects the k-th argument itself. The rest of `text` is the format.
std::string FormatOrderedText(std::string_view text, const char* const args[4], size_t maxChars);

// The temporary file of a target: the target's path with its third character from the end made
// "T" (name.zlx gives name.Tlx). Empty when the rule gives no usable name: the path is shorter
// than three characters, one of its last three characters separates folders (the rule would
// change a folder rather than the file's name), or the name it gives is the target's own.
std::string TemporaryPathFor(const char* target);

} // namespace exchange
