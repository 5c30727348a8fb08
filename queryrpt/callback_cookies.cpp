// The continue callback table.
#include "queryrpt/callback_cookies.h"

#include <new>
#include <vector>

namespace {

struct CALLBACK_ENTRY {
    int32_t cookie;
    ContinueCallback callback;
};

std::vector<CALLBACK_ENTRY>& Table() {
    static std::vector<CALLBACK_ENTRY> table;
    return table;
}

int32_t g_lastCookie = 0;

} // namespace

int32_t RegisterContinueCallback(ContinueCallback callback) {
    if (!callback) return 0;
    for (const CALLBACK_ENTRY& entry : Table())
        if (entry.callback == callback) return entry.cookie;
    if (g_lastCookie == INT32_MAX) return 0; // every cookie handed out once
    try {
        Table().push_back({g_lastCookie + 1, callback});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return ++g_lastCookie;
}

bool UnregisterContinueCallback(int32_t cookie) {
    auto& table = Table();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->cookie != cookie) continue;
        table.erase(it);
        return true;
    }
    return false;
}

ContinueCallback ContinueCallbackOfCookie(int32_t cookie) {
    if (cookie == 0) return nullptr;
    for (const CALLBACK_ENTRY& entry : Table())
        if (entry.cookie == cookie) return entry.callback;
    return nullptr;
}
