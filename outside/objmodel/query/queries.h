// The named queries of the repository (one table of handlers; "Library Trees" has its own
// builder).
#pragma once

#include "model/internal.h"

namespace objmodel {

struct QueryCall {
    CQVRepository* repo = nullptr;
    uintptr_t argument = 0;
    QVPARAMLOOKUP lookup = nullptr;
    UINT hint = 16;
};

// Runs a named query; 0 when the name is unknown or the query failed.
HRTM RunNamedQuery(const char* name, const QueryCall& call);
// "Library Trees" of a variant; 0 for an unknown variant.
HRTM BuildLibraryTrees(const std::string& variant, UINT hint);
// The variant that built a map table ("" when unknown).
std::string VariantOf(HRTM table);
void ForgetVariant(HRTM table);

} // namespace objmodel
