// The records the driver exchanges with its host in global memory blocks, read and written field
// by field: the database handle (22 bytes, the driver's own layout: table id, column counter,
// number of fields, directory block, fetch-started flag), the column descriptor (40 bytes) and
// the index tag (25 bytes) of xbase.h.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "outside/codebase/codebase.h"
#include "platform/win/globalmem.h"
#include "xbase/format.h"

namespace xbase {

struct DatabaseState {
    uint32_t table = 0;     // engine table id, 0 for none
    int32_t counter = 0;    // the next column to assign
    int32_t fields = 0;     // number of fields of the open table
    uint32_t directory = 0; // handle of the block with the directory text
    int16_t fetchStarted = 0;
};

// Reads and writes the state held in a database handle; false when the handle names no block
// of the right size.
bool LoadDatabase(HGLOBAL handle, DatabaseState* state);
bool StoreDatabase(HGLOBAL handle, const DatabaseState& state);
// A new handle block for the state; nullptr when memory runs out.
HGLOBAL NewDatabase(const DatabaseState& state);

// A global block holding a text and its terminating zero; nullptr when memory runs out.
HGLOBAL NewTextBlock(const std::string& text);
// The text of a text block ("" for none).
std::string TextOfBlock(HGLOBAL block);

struct ColumnSpec {
    int16_t type = 0;
    int16_t width = 0;
    int16_t decimals = 0;
    std::string name;
};
// The column descriptors of a host array (count of them).
std::vector<ColumnSpec> ReadColumns(const void* columns, int32_t count);
// A movable block of column descriptors for a table's fields.
HGLOBAL NewColumnArray(const std::vector<ColumnSpec>& columns);

// A movable block of index tags with their key and filter text blocks; nullptr when memory runs
// out (nothing is left allocated then).
HGLOBAL NewTagArray(const std::vector<codebase::TagInfo>& tags);

} // namespace xbase
