// The Clipper driver's part: dBase III tables with .dbt memos and single-tag .ntx indexes, whose
// header carries a 16-bit unique field and no descending flag the host reads.
#include "xbase/format.h"

namespace xbase {

codebase::Format DriverFormat() {
    return codebase::Format::kClipper;
}

TagFlags FlagsOf(const codebase::TagInfo& tag) {
    return {1, tag.unique, 0};
}

} // namespace xbase
