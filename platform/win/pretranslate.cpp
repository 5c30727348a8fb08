// The pre-translator of the class library: the loops the platform runs by itself offer it each
// message they take (see platform::SetMessagePreTranslator).
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

MessagePreTranslator& Translator() {
    static MessagePreTranslator translator = nullptr;
    return translator;
}

} // namespace

bool PreTranslateInPlatformLoop(MSG* msg) {
    const MessagePreTranslator translator = Translator();
    return translator && msg && msg->message != WM_NULL && translator(msg);
}

} // namespace platform::win

namespace platform {

void SetMessagePreTranslator(MessagePreTranslator translator) {
    win::Translator() = translator;
}

} // namespace platform
