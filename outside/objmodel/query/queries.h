// The named queries of the repository (one table of handlers; "Library Trees" has its own
// builder).
#pragma once

#include "model/internal.h"
#include "store/named_queries.h"

namespace objmodel {

// One call of a named query. A query declares what it takes (nothing, an id, a text, or a unit id
// and version as :6 and :7) and reads it from the C API's pointer-sized argument, or from the
// parameter object (":n" = object->Eval(n)) and text (":t") of CQVObject::ServerExecuteQuery.
// A text is never read as an id, nor an id as a text.
struct QueryCall {
    CQVRepository* repo = nullptr;
    bool hasArgument = false;
    uintptr_t argument = 0;      // QVQueryExecute: a handle, an id or a text per query
    const char* text = nullptr;  // ServerExecuteQuery's text
    CQVObject* object = nullptr; // ServerExecuteQuery's parameter object
    QVPARAMLOOKUP lookup = nullptr;
    UINT hint = 16;
    int64_t offset = -1;        // a paged statement's page from this row (negative: all rows)
    PageKey* pageKey = nullptr; // a page-keyed statement's page after this key
};

// Runs a named query; 0 when the name is unknown, its arguments are missing (*rc 40) or the
// query failed (*rc the server's result; 36 for an unknown name).
HRTM RunNamedQuery(const char* name, const QueryCall& call, KDMRC* rc = nullptr);
// "Library Trees" of a variant; 0 for an unknown variant.
HRTM BuildLibraryTrees(const std::string& variant, UINT hint);
// The variant that built a map table ("" when unknown).
std::string VariantOf(HRTM table);
void ForgetVariant(HRTM table);

} // namespace objmodel
