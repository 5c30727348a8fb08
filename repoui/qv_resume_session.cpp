// CQVBaseApp::ResumeSession: makes a detached session current again and reopens the persistence
// units it was using, each shown by the host.
#include <cstring>

#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvrepo.h"
#include "platform/win/windows.h"
#include "repoui/qv_base_app.h"

namespace {

// A missing column and a null cell both read as 0, so the caller can't tell them from a stored 0.
long IntCell(HRTM table, const char* column, HRTMROW row) {
    if (!rtm_col_exists(table, column)) return 0;
    const int c = rtm_col_index(table, column);
    return rtm_is_null(c, row) ? 0 : static_cast<long>(rtm_row_val(c, row));
}

// The result points at the cell's own text, not at a copy made here, so it must not be used after
// the table is deleted.
const char* TextCell(HRTM table, const char* column, HRTMROW row) {
    if (!rtm_col_exists(table, column)) return "";
    const int c = rtm_col_index(table, column);
    if (rtm_is_null(c, row)) return "";
    const auto* text = reinterpret_cast<const char*>(rtm_row_val(c, row));
    return text ? text : "";
}

} // namespace

// Only a refusal to make the session current is reported. After that the result is 0, also when no
// table comes back or single units are skipped.
KDMRC CQVBaseApp::ResumeSession(HQVOBJ repository, uint32_t session) {
    const KDMRC rc = SetCurrentRepository(repository, session);
    if (rc != 0) return rc;
    // The holder deletes the table on every way out, and it outlives the name pointers used in the
    // loop.
    CRtmHolder table(QVQueryExecute(repository, "Session Get Accessed", session, nullptr, 10));
    if (table.Get() == 0) return 0;
    const HRTM t = table.Get();
    const UINT rows = rtm_get_nrows(t);
    for (UINT i = 0; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(t, i);
        const auto classId = static_cast<unsigned short>(IntCell(t, "Class", row));
        const auto id = static_cast<uint32_t>(IntCell(t, "Id", row));
        const auto container = static_cast<uint32_t>(IntCell(t, "Container", row));
        const char* name = TextCell(t, "Name", row);
        if (!QVIsPersistenceUnit(m_hCurrentRepository, classId)) continue;
        auto* plugin =
            dynamic_cast<CQVPluginRepository*>(CQVObject::Deref(repository, QVDEREF_ANY_CLASS));
        CQVClassFactory* factory = CQVObject::m_pClassFactory;
        if (!plugin || !factory) continue;
        CQVFactoryContext context(classId, name, id);
        // A unit that is already open is brought forward with a beep instead of being created a
        // second time.
        if (plugin->IsPersistenceUnitAlreadyOpen(&context)) {
            ActivateOpenDiagram(id, 0, 1);
            MessageBeep(0);
            continue;
        }
        // The library comes first because the unit is created inside it.
        CQVLibrary* library = factory->CreateLibrary("", plugin, container);
        CQVPersistenceUnit* unit = factory->CreatePersistenceUnit(classId, &context, library);
        const int mode = IsReadOnlyApp() ? QV_OPEN_READONLY : QV_OPEN_RESUME;
        if (!unit) {
            // Nothing holds the library made for it.
            if (library) library->Drop();
            continue;
        }
        // The unit's object is opened before its contents are fetched, both with the same base
        // mode; a unit without an object skips the opening.
        if (CQVObject* object = unit->GetUnitObject()) object->ServerOpen(mode);
        unit->RetrieveFromServer(mode | QV_OPEN_CONTENTS);
        // The callback serves just this one display: bound before it, unbound after it, then
        // deleted.
        CQVAbstractAppCallback* callback = GetAppCallback();
        unit->BindApplication(callback);
        unit->Display();
        if (callback) {
            // The unit must not keep a callback that is deleted here.
            unit->BindApplication(nullptr);
            delete callback;
        }
    }
    return 0;
}
