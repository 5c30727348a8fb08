// The FoxPro driver's part: FoxPro tables with .fpt memos and compound .cdx indexes, whose tag
// headers carry the flags in their option byte and a 16-bit descending field.
#include "xbase/format.h"

namespace xbase {

codebase::Format DriverFormat() {
    return codebase::Format::kFoxPro;
}

TagFlags FlagsOf(const codebase::TagInfo& tag) {
    return {int16_t((tag.typeByte & 0x20) ? 1 : 0), int16_t((tag.typeByte & 0x01) ? 1 : 0),
            tag.descending};
}

} // namespace xbase
