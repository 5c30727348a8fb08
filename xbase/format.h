// The per-format part of a driver: which engine format it runs and how its index tags' header
// fields become the first, unique and descending flags the host sees. Each driver links exactly
// one of format_foxpro.cpp, format_dbase4.cpp and format_clipper.cpp.
#pragma once

#include <stdint.h>

#include "outside/codebase/codebase.h"

namespace xbase {

struct TagFlags {
    int16_t first;
    int16_t unique;
    int16_t descending;
};

codebase::Format DriverFormat();
TagFlags FlagsOf(const codebase::TagInfo& tag);

} // namespace xbase
