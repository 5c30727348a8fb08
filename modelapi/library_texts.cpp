// Looks the library's texts up in its own string table (see library_texts.h).
#include "modelapi/library_texts.h"

#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace modelapi {

std::string LibraryText(UINT id) {
    char buffer[512];
    const int length = LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

} // namespace modelapi
