// Inside the model core: the columns, domains and tables that use a validation rule, a default
// or a format, as the row lists that the reference calls hand out (created, for the caller to
// release). A column or domain uses an object when its reference property (its own, or else its
// domain chain's) names it. Linear in the window's columns and domains.
#pragma once

#include "outside/modelcore/model/store.h"

namespace modelcore::model {

// Rows (column, table) of the window's columns whose property code refers to the row.
HUDS ColumnsReferring(HWND window, KDMROW row, int code);
// Rows (domain) of the window's domains whose property code refers to the row.
HUDS DomainsReferring(HWND window, KDMROW row, int code);

} // namespace modelcore::model
