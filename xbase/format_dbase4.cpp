// The dBase IV driver's part: dBase IV tables with .dbt memos and multiple .mdx indexes, whose
// tag headers carry a 16-bit unique field and the descending bit 0x08 of the key format byte.
#include "xbase/format.h"

namespace xbase {

codebase::Format DriverFormat() {
    return codebase::Format::kDBase4;
}

TagFlags FlagsOf(const codebase::TagInfo& tag) {
    return {1, tag.unique, int16_t(tag.typeByte & 0x08)};
}

} // namespace xbase
