// Calls on display formats: the window's format list, a client format's type as a word, and the
// columns and domains that use a format for the server or the client. A format is a row whose
// column 0 is its format record; finding its record walks the open windows' formats.
#include "outside/modelcore/model/references.h"

using namespace modelcore::model;

namespace modelcore::model {

DisplayFormat* FormatOfRow(KDMROW row) {
    if (!row) return nullptr;
    for (const auto& w : Store::Get().Windows())
        for (DisplayFormat* f : w->formats)
            if (f->row == row) return f;
    return nullptr;
}

} // namespace modelcore::model

HUDS PBFormatsGet(HWND window) {
    const Window* w = Store::Get().WindowOf(window);
    return w ? w->formatRows : 0;
}

char* FormatTypeStr(const KDMFORMATRECORD* format) {
    if (!format) return nullptr;
    static const char* kTypes[5] = {"Number", "String", "Date", "Time", "DateTime"};
    const int type = format->clientType;
    return CopyText(type >= 0 && type < 5 ? kTypes[type] : "");
}

HUDS FormatGetColumnReferences(KDMROW format, HWND window, int server) {
    if (!FormatOfRow(format)) return 0;
    return ColumnsReferring(window, format,
                            server ? KDM_PROP_SERVER_FORMAT : KDM_PROP_CLIENT_FORMAT);
}

HUDS FormatGetDomainReferences(KDMROW format, HWND window, int server) {
    if (!FormatOfRow(format)) return 0;
    return DomainsReferring(window, format,
                            server ? KDM_PROP_SERVER_FORMAT : KDM_PROP_CLIENT_FORMAT);
}
