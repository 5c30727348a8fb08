// The hidden built-in logins. Rules: hidden_logins.h.
#include "repoui/hidden_logins.h"

#include <string>

namespace {

const char kSection[] = "rqx";
const char kEntry[] = "hidden logins";
const char kDefault[] = "probe;guest";

} // namespace

CString QVGetHiddenLogins() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kSection, kEntry, kDefault) : CString(kDefault);
}

int QVIsHiddenLogin(const char* loginName) {
    if (!loginName) return 0;
    const std::string names = static_cast<LPCTSTR>(QVGetHiddenLogins());
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        if (end > start && names.compare(start, end - start, loginName) == 0) return 1;
        start = end + 1;
    }
    return 0;
}
