// The library joins the program's resource chain when it is loaded: its dialog templates are
// then found through the chain, and its own lookups find the resources the program supplies.
#include "platform/mfc/extension.h"
#include "platform/win/module.h"

namespace {

AFX_EXTENSION_MODULE extension;

struct Attach {
    Attach() {
        // Whether the initialisation succeeded is not checked: the library always attaches.
        AfxInitExtensionModule(extension, platform::ThisModule());
        new CDynLinkLibrary(extension);
    }
    ~Attach() { AfxTermExtensionModule(extension); }
    Attach(const Attach&) = delete;
    Attach& operator=(const Attach&) = delete;
} attach;

} // namespace
