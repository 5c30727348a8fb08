// The library joins the host's resource chain when it is loaded, so the host finds its strings
// and it finds the host's.
#include "platform/mfc/extension.h"
#include "platform/win/module.h"

namespace {

AFX_EXTENSION_MODULE extension;

struct Attach {
    Attach() {
        if (AfxInitExtensionModule(extension, platform::ThisModule()))
            new CDynLinkLibrary(extension);
    }
    ~Attach() { AfxTermExtensionModule(extension); }
    Attach(const Attach&) = delete;
    Attach& operator=(const Attach&) = delete;
} attach;

} // namespace
