// The host's main window and its registration with the model access library (see kadmo_host.h).
#include "outside/kadmo/kadmo_host.h"

#include <algorithm>

#include "modelapi/modelapi.h"
#include "outside/kadmo/legacyapi.h"
#include "platform/win/module.h"
#include "platform/win/winuser.h"

namespace kadmo {

namespace {
// Opens a model, makes the window through which the model access library reaches this process, and
// registers that window with the library. Open stores the Host pointer in the window, and
// WindowProc reads it back to answer diagram list requests and keep the connection numbers. The
// destructor undoes Open in reverse.
constexpr const char* kMainWindowClass = "KadmoMainWindow";
}

Host::~Host() {
    // A null window_ means Open never succeeded, so there is nothing to undo.
    if (!window_) return;
    API_UnregisterKadmo();
    DestroyWindow(window_);
    CloseModel();
}

bool Host::Open(const std::string& modelPath, std::string* error,
                const std::string& legacyApiPath) {
    if (!OpenModel(modelPath, error)) return false;
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Host::WindowProc;
        wc.hInstance = platform::ThisModule();
        wc.lpszClassName = kMainWindowClass;
        registered = RegisterClassA(&wc) != 0;
    }
    window_ = CreateWindowExA(0, kMainWindowClass, "Kadmo", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                              nullptr, nullptr, platform::ThisModule(), nullptr);
    if (!window_) {
        if (error) *error = "Cannot make the host's main window";
        CloseModel();
        return false;
    }
    // Messages sent during CreateWindowExA arrive before this pointer is set, so WindowProc finds
    // null and leaves them to DefWindowProcA.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    API_RegisterKadmo(window_, legacyApiPath.c_str());
    return true;
}

LRESULT CALLBACK Host::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (host) {
        switch (message) {
        case WM_KADMO_SENDDIAGLIST:
            ++host->listRequests_;
            API_SendDiagList(HostDiagrams());
            return 0;
        case WM_KADMO_CONNECT:
            host->connections_.push_back(static_cast<int>(LOWORD(wParam)));
            return 0;
        case WM_KADMO_DISCONNECT: {
            auto& c = host->connections_;
            auto it = std::find(c.begin(), c.end(), static_cast<int>(LOWORD(wParam)));
            // Removes one matching number only, so a duplicate stays; an unknown number changes
            // nothing.
            if (it != c.end()) c.erase(it);
            return 0;
        }
        default:
            break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace kadmo
