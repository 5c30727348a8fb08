// Feeds arbitrary filter texts to HnFilterCreate and applies what compiles to a spread of items.
// Checks what the filter library promises whatever the text: results are 0 or 1, messages stay
// inside the caller's buffer and the library's 255 characters, a failed creation and a destroyed
// filter leave no row table behind, and nothing but the row table library's own warnings is
// shown. Any broken promise aborts.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "rowfilter/rowfilter.h"
#include "rowtable/rowtable.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr char kCanary = '\x5A';

void Check(bool ok, const char* what) {
    fuzz::Require(ok, "fuzz_filter", what);
}

int LiveTables() {
    int count = 0;
    for (HRTM h = rtm_find_next("", 1); h; h = rtm_find_next("", static_cast<int>(h) + 1))
        ++count;
    return count;
}

// A buffer of `size` bytes followed by canaries: nothing may be written past `size`, and what is
// written is terminated within it.
struct Buffer {
    explicit Buffer(int size) : size(size), bytes(static_cast<size_t>(size) + 16, kCanary) {}
    void CheckIntact() const {
        for (size_t i = static_cast<size_t>(size); i < bytes.size(); ++i)
            Check(bytes[i] == kCanary, "a message ran past the caller's buffer");
        if (size > 0) {
            const size_t n = strnlen(bytes.data(), static_cast<size_t>(size));
            Check(n < static_cast<size_t>(size), "a message was not terminated");
            Check(n <= 255, "a message longer than 255 characters");
        }
    }
    int size;
    std::vector<char> bytes;
};

int Apply(HNFILTER f, const HNFILTERITEM* item, int bufferSize) {
    Buffer buffer(bufferSize);
    const int result = HnFilterApply(f, item, buffer.bytes.data(), buffer.size);
    buffer.CheckIntact();
    Check(result == 0 || result == 1, "HnFilterApply returned neither 0 nor 1");
    if (result == 1 && buffer.size > 0)
        Check(buffer.bytes[0] == '\0', "a passing item left a message");
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        desk::SetQuiet(true);
        platform::clock::SetTimeZone("EST5EDT,M3.2.0,M11.1.0");
        platform::clock::Pin(int64_t(1710000000) * 1000); // a few hours before a clock change
        return true;
    }();
    (void)ready;
    desk::Reset();
    desk::SetQuiet(true);
    // The filter text ends at the first zero byte, as the library reads it.
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    const int tables = LiveTables();
    // The buffer size follows from the input, so short buffers get their turn.
    const int bufferSize =
        size == 0 ? 0 : static_cast<int>(data[0] % 3 == 0 ? data[size - 1] % 40 : 256);

    Buffer buffer(bufferSize);
    HNFILTER f = HnFilterCreate(text.c_str(), buffer.bytes.data(), buffer.size);
    buffer.CheckIntact();
    if (!f) {
        if (buffer.size > 1) Check(buffer.bytes[0] != '\0', "a failed creation gave no message");
        Check(LiveTables() == tables, "a failed creation left a row table behind");
    } else {
        if (buffer.size > 0) Check(buffer.bytes[0] == '\0', "a created filter left a message");
        const int missing = Apply(f, nullptr, bufferSize);
        std::vector<HNFILTERITEM> items;
        if (text.find("$$$string") != std::string::npos) {
            // A string filter reads its item as a text pointer.
            static const char* const kTexts[] = {"", "a", "ABCdef", "xabyab1", "50%", "\xE9t\xC9"};
            for (const char* t : kTexts)
                items.push_back(reinterpret_cast<HNFILTERITEM>(t));
            for (size_t cut : {text.size() / 3, text.size() / 2, text.size()})
                items.push_back(reinterpret_cast<HNFILTERITEM>(text.c_str() + text.size() - cut));
            items.push_back(0); // a null text is a missing item
            Check(Apply(f, &items.back(), bufferSize) == missing,
                  "a null text answered otherwise than a missing item");
        } else {
            for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(INT_MIN),
                              int64_t(INT_MAX), int64_t(1710000000), int64_t(1709900000)})
                items.push_back(static_cast<HNFILTERITEM>(v));
            for (size_t i = 0; i + 4 <= size && i < 16; i += 4) {
                int32_t v;
                std::memcpy(&v, data + i, 4);
                items.push_back(v);
            }
        }
        for (const HNFILTERITEM& item : items) {
            const int first = Apply(f, &item, bufferSize);
            Check(Apply(f, &item, bufferSize) == first, "the same item answered differently");
        }
        HnFilterDestroy(f);
        Check(LiveTables() == tables, "a destroyed filter left a row table behind");
    }
    for (const desk::MessageBoxEvent& box : desk::MessageBoxes())
        Check(box.caption == "RTM", "a message box other than the row table library's");
    return 0;
}
