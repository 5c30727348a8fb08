// rtm_* functions that order tables and walk them through iterators.
#include <cstring>
#include <string>

#include "rowtable/iterator.h"
#include "rowtable/table.h"

using namespace rtm;

namespace {
RtmIterator* Iter(HRTMITER iter) {
    return reinterpret_cast<RtmIterator*>(iter);
}

// Joins the texts of a string column over the rows that pass the iterator, then copies the last
// size - 1 characters into the buffer.
char* GatherText(RtmIterator& it, int column, char* buffer, int size) {
    it.Reset();
    RtmTable* table = it.Table();
    RtmColumn* c = table ? table->Column(column) : nullptr;
    const bool isString = c && c->Type() == RTM_STRING;
    std::string joined;
    if (isString)
        while (HRTMROW row = it.Next())
            joined += reinterpret_cast<const char*>(c->GetValue(RowNumber(row)));
    it.Reset();
    if (!isString || !buffer || size <= 0) return nullptr;
    const size_t keep = std::min(joined.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, joined.data() + joined.size() - keep, keep);
    buffer[keep] = '\0';
    return buffer;
}
} // namespace

RTM_API int rtm_sort(HRTM table, int key1, int key2, int key3) {
    RtmTable* t = registry::Lookup(table);
    if (!t) return 1;
    t->SetOrdering(nullptr);
    auto ordering = std::make_unique<RtmIterator>(*t);
    if (!ordering->Sort(key1, key2, key3)) return 0;
    t->SetOrdering(std::move(ordering));
    return 1;
}

RTM_API HRTMITER rtm_iter_create(HRTM table) {
    RtmTable* t = registry::Lookup(table);
    if (!t) return nullptr;
    return reinterpret_cast<HRTMITER>(new RtmIterator(*t));
}

RTM_API void rtm_iter_destroy(HRTMITER iter) {
    delete Iter(iter);
}

RTM_API void rtm_iter_reset(HRTMITER iter) {
    if (iter) Iter(iter)->Reset();
}

RTM_API int rtm_iter_sort(HRTMITER iter, int column) {
    if (!iter) return 0;
    return Iter(iter)->Sort(column, -1, -1) ? 1 : 0;
}

RTM_API HRTMROW rtm_iter_get(HRTMITER iter) {
    return iter ? Iter(iter)->Next() : 0;
}

RTM_API int rtm_iter_add_filter(HRTMITER iter, int column, RTM_VAL value) {
    return iter && Iter(iter)->AddFilter(column, value) ? 1 : 0;
}

RTM_API int rtm_iter_add_int_filter(HRTMITER iter, int column, int value) {
    return rtm_iter_add_filter(iter, column, value);
}

RTM_API int rtm_iter_add_string_filter(HRTMITER iter, int column, const char* text) {
    return rtm_iter_add_filter(iter, column, reinterpret_cast<RTM_VAL>(text));
}

RTM_API char* rtm_iter_get_text(HRTMITER iter, int column, char* buffer, int size) {
    return iter ? GatherText(*Iter(iter), column, buffer, size) : nullptr;
}

RTM_API char* rtm_get_text(HRTM table, int column, char* buffer, int size) {
    RtmTable* t = registry::Lookup(table);
    if (!t) return nullptr;
    RtmIterator it(*t);
    return GatherText(it, column, buffer, size);
}
