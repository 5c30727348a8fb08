#include "uibase/base_app.h"
#include "uibase/utility.h"

void HNIntegralHeight(CWnd* wnd, int lineHeight) {
    if (!wnd || lineHeight <= 0) return;
    CRect client;
    wnd->GetClientRect(&client);
    const int height = client.Height();
    int lines = height / lineHeight;
    const int rest = height % lineHeight;
    if (rest == 0) return;
    // Half a text line of the application's font decides; half a line without a base application.
    const CHNBaseApp* app = HNGetBaseApp();
    if (rest > (app ? app->m_nTextHeight : lineHeight) / 2) ++lines;
    CRect window;
    wnd->GetWindowRect(&window);
    wnd->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + lines * lineHeight - height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
