// The iterator classes over the core's lists.
#include "reportdefs/option_iterator.h"

#include <memory>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"

int CListIterator::CanStart(REPORTCONTEXT* context) {
    return m_setup.canStart ? m_setup.canStart(context) : 1;
}

uintptr_t* CListIterator::GetContextSlot(REPORTCONTEXT* context) {
    return &(context->*m_setup.field);
}

uintptr_t CListIterator::MakeList(REPORTCONTEXT* context) {
    return m_setup.makeList ? m_setup.makeList(context) : 0;
}

int CListIterator::Start(REPORTCONTEXT* context) {
    if (!CanStart(context)) return 0;
    m_nIndex = 0;
    m_list = MakeList(context);
    if (!m_list) return 0;
    m_nCount = ListCount();
    m_saved = *GetContextSlot(context);
    return Next(context);
}

int CListIterator::Next(REPORTCONTEXT*) {
    return 0;
}

void CListIterator::RestoreOwner(REPORTCONTEXT* context) {
    if (m_setup.ownerField && m_ownerSaved) context->*m_setup.ownerField = m_savedOwner;
    m_ownerSaved = false;
}

uintptr_t CUdsRowIterator::GetAt(REPORTCONTEXT* context) {
    const KDMROW row = kdmUdsRowByIndex(static_cast<HUDS>(m_list), static_cast<unsigned>(m_nIndex));
    ++m_nIndex;
    if (row && m_setup.ownerField) {
        if (!m_ownerSaved) {
            m_savedOwner = context->*m_setup.ownerField;
            m_ownerSaved = true;
        }
        context->*m_setup.ownerField = static_cast<uintptr_t>(uds_row_val(1, row));
    }
    return row;
}

int CUdsRowIterator::ListCount() {
    return static_cast<int>(kdmUdsGetNRows(static_cast<HUDS>(m_list)));
}

void CUdsRowIterator::ReleaseList() {
    if (m_setup.releaseList) uds_delete(static_cast<HUDS>(m_list));
    m_list = 0;
}

int CUdsRowIterator::Next(REPORTCONTEXT* context) {
    if (!m_list) return 0;
    const uintptr_t row = GetAt(context);
    m_current =
        row ? (m_setup.storeRow ? row
                                : static_cast<uintptr_t>(uds_row_val(0, static_cast<KDMROW>(row))))
            : 0;
    if (m_current) {
        *GetContextSlot(context) = m_current;
        return static_cast<int>(m_current);
    }
    ReleaseList();
    *GetContextSlot(context) = m_saved;
    RestoreOwner(context);
    return 0;
}

uintptr_t CHandleListIterator::GetAt(REPORTCONTEXT* context) {
    const KDMHANDLE h =
        HandleListGetHandle(reinterpret_cast<void*>(m_list), static_cast<unsigned>(m_nIndex));
    ++m_nIndex;
    if (h && m_setup.ownerField && m_setup.owner && !m_ownerSaved) {
        m_savedOwner = context->*m_setup.ownerField;
        m_ownerSaved = true;
        context->*m_setup.ownerField = m_setup.owner(context);
    }
    return h;
}

int CHandleListIterator::ListCount() {
    return static_cast<int>(*reinterpret_cast<const uint32_t*>(m_list));
}

void CHandleListIterator::ReleaseList() {
    if (m_setup.releaseList) {
        HandleListDelete(reinterpret_cast<void*>(m_list));
        kdmFreeMem(reinterpret_cast<void*>(m_list));
    }
    m_list = 0;
}

int CHandleListIterator::Next(REPORTCONTEXT* context) {
    if (!m_list) return 0;
    m_current = GetAt(context);
    if (m_current) {
        *GetContextSlot(context) = m_current;
        return static_cast<int>(m_current);
    }
    ReleaseList();
    *GetContextSlot(context) = m_saved;
    RestoreOwner(context);
    return 0;
}

int CSinglePassIterator::Start(REPORTCONTEXT* context) {
    m_started = true;
    return m_start(context) != 0 ? 1 : 0;
}

int CSinglePassIterator::Next(REPORTCONTEXT* context) {
    if (m_started && m_end) m_end(context);
    m_started = false;
    return 0;
}

COptionIterator* MakeSeenAsPass(const SeenAsSetup& setup) {
    auto saved = std::make_shared<std::pair<uintptr_t, uintptr_t>>(0, 0);
    auto started = std::make_shared<bool>(false);
    return new CSinglePassIterator(
        [setup, saved, started](REPORTCONTEXT* c) -> uintptr_t {
            const uintptr_t value = c->*setup.from;
            if (!value || !setup.applies(c)) return 0;
            *saved = {c->*setup.object, c->*setup.owner};
            c->*setup.object = value;
            c->*setup.owner = c->*setup.fromOwner;
            *started = true;
            return value;
        },
        [setup, saved, started](REPORTCONTEXT* c) {
            if (!*started) return;
            c->*setup.object = saved->first;
            c->*setup.owner = saved->second;
            *started = false;
        });
}

COptionIterator* MakeFieldPass(ContextField field, uintptr_t value) {
    auto saved = std::make_shared<uintptr_t>(0);
    return new CSinglePassIterator(
        [field, value, saved](REPORTCONTEXT* c) -> uintptr_t {
            if (!value) return 0;
            *saved = c->*field;
            c->*field = value;
            return value;
        },
        [field, saved, value](REPORTCONTEXT* c) {
            if (value) c->*field = *saved;
        });
}
