// Cells of a retrieved row table, read whatever type the server gave them: a number stored as
// text is parsed, a number asked for as text is printed, and NULL (or no table, or a column the
// table lacks) reads 0 or "". Each read costs one cell access.
#pragma once

#include <stdint.h>

#include <string>

#include "rowtable/rowtable.h"

namespace objmodel {

bool CellNull(HRTM table, int column, HRTMROW row);
int64_t CellInt(HRTM table, int column, HRTMROW row);
std::string CellText(HRTM table, int column, HRTMROW row);

} // namespace objmodel
