// Switching the mouse cursor while sorting.
#include "exchange/busy_cursor.h"

#include "exchange/message_ids.h"
#include "platform/win/module.h"
#include "platform/win/winuser.h"

namespace exchange {

void LoadBusyCursors(ZlxRuntime& runtime) {
    runtime.waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    runtime.ownCursor = LoadCursorA(platform::ThisModule(), MAKEINTRESOURCE(IDC_BUSY));
}

void BusyToggle::operator()() {
    own_ = !own_;
    SetCursor(own_ ? runtime_.ownCursor : runtime_.waitCursor);
}

void RestoreArrowCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

} // namespace exchange
