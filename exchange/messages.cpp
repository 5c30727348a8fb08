// Message texts and boxes of an exchange library.
#include "exchange/messages.h"

#include "exchange/message_ids.h"
#include "platform/win/module.h"
#include "platform/win/msgbox.h"
#include "platform/win/resource.h"
#include "platform/win/winuser.h"

namespace exchange {

std::string LoadText(UINT id) {
    char buffer[kMaxLoadedText + 1];
    const int n = LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

int CentredMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    POINT mouse{};
    GetCursorPos(&mouse);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
    const int answer = MessageBoxA(owner, text, caption, style);
    SetCursorPos(mouse.x, mouse.y);
    return answer;
}

void ShowMessage(HWND owner, UINT id, MessageArg arg) {
    const std::string text = FormatMessageText(LoadText(id), {arg}, kMaxMessage);
    const std::string caption = LoadText(IDS_CAPTION);
    CentredMessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string OrderedMessage(UINT id, const char* a1, const char* a2, const char* a3,
                           const char* a4) {
    const char* const args[4] = {a1, a2, a3, a4};
    return FormatOrderedText(LoadText(id), args, kMaxOrderedMessage);
}

} // namespace exchange
