// The data modeller host: it holds a model (through its legacyapi library), owns the main window
// to which the model access library sends its messages, and registers itself with that library.
//
// The main window answers message 2024 by handing over the host's diagram list
// (API_SendDiagList) and records the connection numbers of messages 2025 and 2026. One host per
// process; Open registers it, the destructor unregisters it and closes the window.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace kadmo {

class Host {
  public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads the model, makes the main window and registers with the model access library,
    // naming `legacyApiPath` as the host's library; false with a message when the model is
    // refused or the window cannot be made.
    bool Open(const std::string& modelPath, std::string* error,
              const std::string& legacyApiPath = "legacyapi");
    HWND Window() const { return window_; }
    // Connection numbers (low 16 bits) of the clients connected through the window.
    const std::vector<int>& Connections() const { return connections_; }
    int DiagramListRequests() const { return listRequests_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::vector<int> connections_;
    int listRequests_ = 0;
};

} // namespace kadmo
