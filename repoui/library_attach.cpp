// The library joins the program's resource chain when it is loaded: its dialog templates,
// pictures and texts are then found through the chain.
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
