// What the server last refused, read from the library's last server error.
#include "syncbridge/server_reason.h"

#include "objmodel/qvapi.h"
#include "objmodel/terminal_text.h"

namespace {
// The kind of the server's last error (QV_SERVER_BUSY, QV_SERVER_DENIED; 0 for none or another).
int LastKind(char* text = nullptr, int size = 0) {
    int kind = 0;
    return QVLastServerError(text, size, &kind) ? kind : 0;
}
} // namespace

std::string SYServerReason() {
    char text[512] = {};
    const int kind = LastKind(text, sizeof text);
    if (kind == QV_SERVER_BUSY)
        return "The repository's database stayed busy: another program was writing it for "
               "longer than this program waits (" +
               std::to_string(QVGetBusyWait()) + " s). Synchronize again when it is done.";
    if (kind == QV_SERVER_DENIED)
        return "The login lacks the rights for this on the server: " + ForTerminal(text);
    return "";
}

bool SYServerStayedBusy() {
    return LastKind() == QV_SERVER_BUSY;
}

bool SYServerDenied() {
    return LastKind() == QV_SERVER_DENIED;
}
