// The trigger family: BuildTriggerOptions fills the Table report's "Trigger" sub-report with a
// trigger's name, type, firing, scope, "Old" and "New" texts, statement and the columns of its
// update list, as far as the DBMS (and its version) keeps them; a DBMS without triggers gets no
// sub-report at all. The update-column walk is linear in the trigger's list (each name looked up
// among the table's columns).
#include <initializer_list>

#include "outside/modelcore/model/kdmmodel.h"
#include "reportdefs/option_record.h"
#include "reportdefs/report_classes.h"

using namespace reportdefs;

namespace {

KDMROW Trg(REPORTCONTEXT* c) {
    return static_cast<KDMROW>(c->hTrigger);
}
const char* Name(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(0, Trg(c)));
}
const char* Type(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return TriggerTypeStr(Trg(c), static_cast<KDMHANDLE>(c->hTable), static_cast<int>(c->nDBMS));
}
const char* Fire(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return TriggerFireStr(Trg(c), static_cast<int>(c->nDBMS));
}
const char* Scope(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return TriggerScopeStr(Trg(c), static_cast<int>(c->nDBMS));
}
const char* Old(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(5, Trg(c)));
}
const char* New(REPORTCONTEXT* c, int*) {
    return reinterpret_cast<const char*>(uds_row_val(6, Trg(c)));
}
const char* Statement(REPORTCONTEXT* c, int* mustFree) {
    *mustFree = 1;
    return trigger_append(0, static_cast<KDMHANDLE>(c->hTable), Trg(c), static_cast<int>(c->nDBMS),
                          0);
}

// The table columns named in the trigger's update list, in list order; names that match no
// column are passed over. hColumn is put back at the end.
class UpdateColumnWalk : public COptionIterator {
  public:
    int Start(REPORTCONTEXT* c) override {
        if (!c->hTrigger) return 0;
        m_saved = c->hColumn;
        m_list = static_cast<uintptr_t>(uds_row_val(9, Trg(c)));
        m_nIndex = 0;
        if (!m_list) return 0;
        return Next(c);
    }
    int Next(REPORTCONTEXT* c) override {
        if (!m_list) return 0;
        while (const KDMROW row =
                   kdmUdsNthRow(static_cast<HUDS>(m_list), static_cast<unsigned>(m_nIndex++))) {
            const auto* name = reinterpret_cast<const char*>(uds_row_val(2, row));
            if (const KDMHANDLE column =
                    EntHasNamedAtt(static_cast<KDMHANDLE>(c->hTable), name, 0, 1, 0, 1)) {
                c->hColumn = column;
                return static_cast<int>(column);
            }
        }
        m_list = 0; // the trigger's own list: not released
        c->hColumn = m_saved;
        return 0;
    }

  private:
    uintptr_t m_saved = 0;
};

COptionIterator* UpdateColumns(REPORTCONTEXT*, COption*) {
    return new UpdateColumnWalk;
}

const OptionRecord kName{"Name", 129, ROK_COLUMN, ROCT_PLAIN, Name};
const OptionRecord kType{"Type", 130, ROK_COLUMN, ROCT_PLAIN, Type};
const OptionRecord kFire{"Fire", 131, ROK_COLUMN, ROCT_PLAIN, Fire};
const OptionRecord kScope{"Scope", 132, ROK_COLUMN, ROCT_PLAIN, Scope};
const OptionRecord kOld{"Old", 133, ROK_COLUMN, ROCT_PLAIN, Old};
const OptionRecord kNew{"New", 134, ROK_COLUMN, ROCT_PLAIN, New};
const OptionRecord kStatement{"Statement", 137, ROK_COLUMN, ROCT_PLAIN, Statement};
const OptionRecord kUpdateColumn{"Update Column", 167,     ROK_SUBREPORT,
                                 ROCT_COLUMN,     nullptr, UpdateColumns};

bool In(int dbms, std::initializer_list<int> codes) {
    for (int code : codes)
        if (code == dbms) return true;
    return false;
}

// The DBMS that keep triggers: some only from a version on.
bool HasTriggers(int dbms) {
    if (In(dbms, {172, 173, 175, 179, 183, 188, 192, 193})) return true;
    const int version = KadmoGetDBMSVersion(kdmGetCurrentWindow());
    switch (dbms) {
    case 174:
        return version > 6;
    case 185:
        return version > 3;
    case 176:
        return version > 5;
    case 189:
    case 181:
        return version > 2;
    default:
        return false;
    }
}

} // namespace

void BuildTriggerOptions(COption* parent, COption* option, int dbms, int) {
    if (parent) {
        if (HasAncestorOfClass(parent, ROCT_TRIGGER) || !HasTriggers(dbms)) {
            delete option;
            return;
        }
        parent->AddChild(option);
    }
    option->AddChild(MakeOption(kName));
    option->AddChild(MakeOption(kType));
    if (!In(dbms, {172, 173, 175, 183, 188})) option->AddChild(MakeOption(kFire));
    if (!In(dbms, {172, 173, 175, 179, 183, 193})) option->AddChild(MakeOption(kScope));
    if (!In(dbms, {172, 173, 183})) {
        option->AddChild(MakeOption(kOld));
        option->AddChild(MakeOption(kNew));
    }
    option->AddChild(MakeOption(kStatement));
    BuildColumnOptions(option, MakeOption(kUpdateColumn), dbms, 0, 0, 0, 0);
}
