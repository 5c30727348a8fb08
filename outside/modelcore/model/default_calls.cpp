// Calls on defaults: the columns and domains whose server default or client initial value a
// default is. A default is a row of the window's default list (0 name, 1 server value, 2 client
// value); finding its record walks the open windows' defaults.
#include "outside/modelcore/model/references.h"

using namespace modelcore::model;

namespace modelcore::model {

DefaultValue* DefaultOfRow(KDMROW row) {
    if (!row) return nullptr;
    for (const auto& w : Store::Get().Windows())
        for (DefaultValue* d : w->defaults)
            if (d->row == row) return d;
    return nullptr;
}

} // namespace modelcore::model

HUDS DefaultGetColumnReferences(KDMROW defaultValue, HWND window, int server) {
    if (!DefaultOfRow(defaultValue)) return 0;
    return ColumnsReferring(window, defaultValue,
                            server ? KDM_PROP_SERVER_DEFAULT : KDM_PROP_INITIAL_VALUE);
}

HUDS DefaultGetDomainReferences(KDMROW defaultValue, HWND window, int server) {
    if (!DefaultOfRow(defaultValue)) return 0;
    return DomainsReferring(window, defaultValue,
                            server ? KDM_PROP_SERVER_DEFAULT : KDM_PROP_INITIAL_VALUE);
}
