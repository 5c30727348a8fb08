#include "uibase/base_app.h"

// The deriving application fills fonts, metrics and colours.
CHNBaseApp::CHNBaseApp() = default;

// The fonts go in reverse order of declaration: underlined, fixed, normal, bold.
CHNBaseApp::~CHNBaseApp() = default;

BEGIN_MESSAGE_MAP(CHNBaseApp, CWinApp)
END_MESSAGE_MAP()

CHNBaseApp* HNGetBaseApp() {
    // A program whose application is a plain CWinApp (a host of the dialogs only) has none.
    return dynamic_cast<CHNBaseApp*>(AfxGetApp());
}
