// The four exported functions and the module's export table.
#include <iterator>
#include <new>

#include "platform/win/clock.h"
#include "platform/win/module.h"
#include "rowfilter/filter.h"
#include "rowfilter/library_state.h"
#include "rowfilter/parse.h"
#include "rowfilter/rowfilter.h"
#include "rowfilter/scanner.h"

using namespace rowfilter;

namespace {

// Guards against a null buffer or a size of zero or less; otherwise a caller sees an empty string
// unless a message is copied in later.
void EmptyBuffer(char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
}

// Rounds towards the past on both sides of 1970, where plain division would round towards zero: -1
// gives -(1000 / 1000) = -1, -1000 gives -(1999 / 1000) = -1 and -1001 gives -2.
int64_t FloorSeconds(int64_t millis) {
    return millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
}

// Parses, compiles and links; null with the message text set when the text has an error.
HNFILTER Create(const char* text) {
    Scanner& scanner = TheScanner();
    scanner.Reset(text);
    ResetErrors();
    ParseContext parse;
    parse.now = FloorSeconds(platform::clock::Now());
    ParseFilter(&parse);
    if (Errors().Any() || !parse.root) {
        // A parse that left neither an error nor a root still needs a message to go with the null
        // result.
        if (!Errors().Any()) ReportSyntaxError();
        return nullptr;
    }
    auto filter = std::make_unique<HnFilter>();
    if (!CompileTree(parse.root, filter->tests)) return nullptr;
    // Linking reads the origin nodes, which belong to the parse context and are released when this
    // function returns, so it cannot be postponed.
    LinkTests(filter.get());
    // Must be read here, before HnFilterCreate resets the scanner.
    filter->textItems = scanner.SawStringType();
    return filter.release();
}

} // namespace

HNFILTER_API void WINAPI HnFilterInit(void) {}

HNFILTER_API HNFILTER WINAPI HnFilterCreate(const char* text, char* errorBuffer, int errorSize) {
    EmptyBuffer(errorBuffer, errorSize);
    HNFILTER filter = nullptr;
    try {
        filter = Create(text ? text : "");
    } catch (const std::bad_alloc&) {
        ResetErrors();
        SetEvaluationMessage("Out of memory");
    }
    // Runs after success and failure alike; the message text lives in the error state, so it is
    // still there to copy.
    TheScanner().Reset({});
    if (!filter) CopyMessage(errorBuffer, errorSize);
    return filter;
}

HNFILTER_API int WINAPI HnFilterApply(HNFILTER filter, const HNFILTERITEM* item, char* errorBuffer,
                                      int errorSize) {
    EmptyBuffer(errorBuffer, errorSize);
    // Drops the message of an earlier call, so that a plain 0 result reports nothing stale and
    // only a message set during this walk is copied.
    Errors().message[0] = '\0';
    if (!filter) return 0;
    FilterTest* test = filter->tests.First();
    if (!test) return 0;
    if (!item || (filter->textItems && *item == 0)) return filter->constantResult;
    int result = 0;
    // Each step returns the next test to run; reaching a terminal stores the answer and returns
    // null, which ends the walk.
    while (test)
        test = test->Step(*item, &result);
    if (!result) CopyMessage(errorBuffer, errorSize);
    return result;
}

HNFILTER_API void WINAPI HnFilterDestroy(HNFILTER filter) {
    delete filter;
}

namespace {

const platform::ModuleExport kExports[] = {
    {1, "HnFilterInit", reinterpret_cast<FARPROC>(&HnFilterInit)},
    {2, "HnFilterCreate", reinterpret_cast<FARPROC>(&HnFilterCreate)},
    {3, "HnFilterApply", reinterpret_cast<FARPROC>(&HnFilterApply)},
    {4, "HnFilterDestroy", reinterpret_cast<FARPROC>(&HnFilterDestroy)},
};

// The comma expression turns the registration call into an initializer, so it runs while the
// module's static objects are set up.
const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
