// Shortening identifiers made of words: each word in turn gets an equal share of the room left,
// taken from both of its ends, and once the rest of the name fits it is copied as it stands.
#include <algorithm>
#include <cstring>

#include "dbserver/servertypes.h"

namespace {

// Appends to a destination of at most `limit` characters; never writes past it.
class Writer {
  public:
    Writer(char* out, int limit) : out_(out), limit_(limit) {}
    void Append(const char* text, int count) {
        const int n = std::min(count, limit_ - length_);
        if (n <= 0) return;
        std::memcpy(out_ + length_, text, static_cast<size_t>(n));
        length_ += n;
    }

  private:
    char* out_;
    int limit_;
    int length_ = 0;
};

} // namespace

char* AbbreviateName(const char* source, char* destination, int maxLength, char separator,
                     int mode) {
    (void)mode; // keeping both ends of every word is the only mode
    if (!source || !destination || maxLength < 0) return destination;
    const int length = static_cast<int>(std::strlen(source));
    if (length <= maxLength) {
        std::memcpy(destination, source, static_cast<size_t>(length) + 1);
        return destination;
    }
    std::memset(destination, 0, static_cast<size_t>(maxLength) + 1);
    auto isSeparator = [separator](char c) { return c == separator || c == '_'; };

    int words = 1;
    for (int i = 0; i < length; ++i)
        if (isSeparator(source[i])) ++words;

    Writer out(destination, maxLength);
    int budget = maxLength;
    int position = 0; // start of the next word in the source
    while (budget > 0 && words > 0 && position < length) {
        // Empty words count as words but are stepped over.
        if (isSeparator(source[position])) {
            ++position;
            continue;
        }
        const int start = position;
        int wordLength = 0;
        while (start + wordLength < length && !isSeparator(source[start + wordLength]))
            ++wordLength;

        const int share = std::max(budget / words, 1);
        --words;
        const int take = std::min(share, wordLength);
        const int head = take / 2 + take % 2;
        const int tail = take - head;
        const int tailStart = start + wordLength - tail; // in the source

        out.Append(source + start, head);
        const int spare = budget - head - (length - tailStart);
        if (spare >= 0) {
            // The rest of the name fits: take it whole, with what room is left before it.
            out.Append(source + tailStart - spare, length - tailStart + spare);
            break;
        }
        out.Append(source + tailStart, tail);
        budget -= take;
        if (words > 0 && budget > 0) {
            out.Append(&separator, 1);
            --budget;
        }
        position = start + wordLength + 1;
        if (position <= length && length - position <= budget) {
            out.Append(source + position, length - position);
            break;
        }
    }
    return destination;
}
