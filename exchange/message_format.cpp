// Message formatting and the temporary-file name rule.
#include "exchange/message_format.h"

#include <cstring>

namespace exchange {

std::string FormatMessageText(std::string_view format, const std::vector<MessageArg>& args,
                              size_t maxChars) {
    std::string out;
    size_t next = 0;
    auto take = [&]() -> const MessageArg* { return next < args.size() ? &args[next++] : nullptr; };
    for (size_t i = 0; i < format.size() && out.size() < maxChars; ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd') {
            ++i;
            if (const MessageArg* arg = take()) {
                if (arg->isNumber)
                    out += std::to_string(arg->number);
                else if (arg->text)
                    out += arg->text;
            }
        } else {
            out += c;
        }
    }
    if (out.size() > maxChars) out.resize(maxChars);
    return out;
}

std::string FormatOrderedText(std::string_view text, const char* const args[4], size_t maxChars) {
    constexpr size_t kDigits = 4;
    std::vector<MessageArg> ordered;
    for (size_t k = 0; k < kDigits; ++k) {
        const char digit = k < text.size() ? text[k] : '\0';
        const size_t which = digit >= '1' && digit <= '4' ? static_cast<size_t>(digit - '1') : k;
        ordered.emplace_back(args[which]);
    }
    const std::string_view format = text.size() > kDigits ? text.substr(kDigits) : "";
    return FormatMessageText(format, ordered, maxChars);
}

std::string TemporaryPathFor(const char* target) {
    if (!target) return {};
    const size_t length = std::strlen(target);
    if (length < 3) return {};
    for (size_t i = length - 3; i < length; ++i)
        if (target[i] == '/' || target[i] == '\\') return {};
    std::string temporary(target, length);
    temporary[length - 3] = 'T';
    if (temporary == target) return {};
    return temporary;
}

} // namespace exchange
