// Look-ups of a model's records by index and by name.
#include "platform/win/nls.h"

#include "exchange/proc2data.h"
#include "exchange/zlx_model.h"

namespace exchange {
namespace {

template <class R>
const R* RecordAt(const zlx_model* m, const std::vector<R>& records, short index) {
    return m && index >= 0 && static_cast<size_t>(index) < records.size()
               ? &records[static_cast<size_t>(index)]
               : nullptr;
}

template <class R>
const char* NameAt(const zlx_model* m, const std::vector<R>& records, short index) {
    const R* r = RecordAt(m, records, index);
    return r ? CStr(r->texts[0]) : nullptr;
}

template <class R> short IndexOfName(const std::vector<R>& records, const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const R& r = records[i];
        if (IsPresent(r) && r.texts[0] && lstrcmpiA(r.texts[0]->c_str(), name) == 0)
            return static_cast<short>(i);
    }
    return -1;
}

template <class R> int32_t EffectiveIdOf(const R* r) {
    return r ? EffectiveId(r->Id(), r->AltId()) : -1;
}

} // namespace
} // namespace exchange

using namespace exchange;

const char* get_actname(zlx_model* m, short index) {
    return m ? NameAt(m, m->activities, index) : nullptr;
}

const char* get_arrowname(zlx_model* m, short index) {
    return m ? NameAt(m, m->arrows, index) : nullptr;
}

const char* get_entityname(zlx_model* m, short index) {
    return m ? NameAt(m, m->entities, index) : nullptr;
}

short get_actid(zlx_model* m, const char* name) {
    return m ? IndexOfName(m->activities, name) : -1;
}

short get_arrowid(zlx_model* m, const char* name) {
    return m ? IndexOfName(m->arrows, name) : -1;
}

int32_t get_ent_id(zlx_model* m, short index) {
    return m ? EffectiveIdOf(RecordAt(m, m->entities, index)) : -1;
}

int32_t get_att_id(zlx_model* m, short index) {
    return m ? EffectiveIdOf(RecordAt(m, m->attributes, index)) : -1;
}

int32_t get_EAent_id(zlx_model* m, short index) {
    if (!m) return -1;
    const ZlxEntAttr* a = RecordAt(m, m->attributes, index);
    return a ? EffectiveIdOf(RecordAt(m, m->entities, a->Owner())) : -1;
}
