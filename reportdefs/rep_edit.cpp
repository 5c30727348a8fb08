// Writing the browser's edits back into the model.
#include "reportdefs/rep_edit.h"

#include <cstdlib>

#include "outside/modelcore/appserver.h"
#include "outside/modelcore/model/kdmmodel.h"
#include "platform/mfc/cstring.h"
#include "platform/win/msgbox.h"
#include "platform/win/winuser.h"
#include "rowtable/rowtable.h"

namespace {

const char* kCaption = "Kadmo Reports";

struct EditTable {
    HRTM table;
    int numbers, strings, parameter, changed;
    HWND window;

    RTM_VAL Number(HRTMROW row) const { return rtm_row_val(numbers, row); }
    const char* Text(HRTMROW row) const {
        return reinterpret_cast<const char*>(rtm_row_val(strings, row));
    }
    int Parameter(HRTMROW row) const { return static_cast<int>(rtm_row_val(parameter, row)); }
};

const char* KindName(int id) {
    switch (id) {
    case REPEDIT_ENTITY:
        return "Entity";
    case REPEDIT_TABLE:
        return "Table";
    case REPEDIT_ATTRIBUTE:
        return "Attribute";
    case REPEDIT_COLUMN:
        return "Column";
    default:
        return "<unknown>";
    }
}

KDMHANDLE FindAttribute(HWND window, KDMHANDLE value) {
    void* entities = KadmoGetEntityHandles(window);
    for (unsigned i = 0; KDMHANDLE e = HandleListGetHandle(entities, i); ++i) {
        void* attributes = EntGetAttributeHandles(e);
        for (unsigned j = 0; KDMHANDLE a = HandleListGetHandle(attributes, j); ++j)
            if (a == value) return a;
    }
    return 0;
}

// The object of a parameter id: the first row with that id holds it.
KDMHANDLE FindObject(const EditTable& t, int id) {
    const HRTMROW row = rtm_find_row(t.table, t.parameter, id);
    const auto value = static_cast<KDMHANDLE>(row ? t.Number(row) : 0);
    KDMHANDLE found = 0;
    switch (id) {
    case REPEDIT_ENTITY:
    case REPEDIT_TABLE:
        found = row ? find_entity_by_id(t.window, value, 0, 0, 0) : 0;
        break;
    case REPEDIT_ATTRIBUTE:
    case REPEDIT_COLUMN:
        found = row ? FindAttribute(t.window, value) : 0;
        break;
    default:
        return value;
    }
    if (!found) {
        CString text;
        text.Format("Couldn't find %s.", KindName(id));
        MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
    }
    return found;
}

void SetUdp(const EditTable& t, int udpClass, KDMHANDLE object, const char* name,
            const char* value) {
    const KDMHANDLE keys = GetUdpKeyList(t.window, udpClass);
    KDMHANDLE values = 0;
    switch (udpClass) {
    case 1:
        values = kdmEntityGetUdpHandle(object, t.window, 1);
        break;
    case 2:
        values = kdmTableGetUdpHandle(object, t.window, 1);
        break;
    case 3:
        values = kdmAttributeGetUdpHandle(object, t.window, 1);
        break;
    default:
        values = kdmColumnGetUdpHandle(object, t.window, 1);
        break;
    }
    const int key = UdpKeyListLookupID(keys, name);
    SetUdpListValWithTypeValidation(values, key, value, GetUdpKeyType(keys, key));
}

void SetColumnProperty(KDMHANDLE column, int property, const char* value) {
    ColumnMarkTableChanged(column);
    const KDMHANDLE coldom = AttGetColDom(column);
    switch (ColDomTypeUdsType(property)) {
    case 1:
    case 5:
        ColDomSetStringValue(coldom, kdmstr_copy(value), property, 0, 0, 0);
        break;
    case 0:
        ColDomSetIntValue(coldom, property, std::strtol(value ? value : "0", nullptr, 10), 1);
        break;
    default:
        break;
    }
}

bool TakesExtraRow(int id) {
    return id == REPEDIT_ENTITY_UDP || id == REPEDIT_TABLE_UDP || id == REPEDIT_ATTRIBUTE_UDP ||
           id == REPEDIT_COLUMN_PROPERTY || id == REPEDIT_COLUMN_UDP;
}

// Applies one changed row; true when the diagram is to be redrawn.
bool Apply(const EditTable& t, int id, HRTMROW row, HRTMROW extra) {
    const char* value = t.Text(row);
    switch (id) {
    case REPEDIT_ENTITY_NAME:
        if (KDMHANDLE e = FindObject(t, REPEDIT_ENTITY)) EntSetName(e, kdmstr_copy(value));
        return true;
    case REPEDIT_ENTITY_DEFINITION:
        if (KDMHANDLE e = FindObject(t, REPEDIT_ENTITY)) EntSetDef(e, kdmstr_copy(value));
        return true;
    case REPEDIT_ENTITY_UDP:
        if (KDMHANDLE e = FindObject(t, REPEDIT_ENTITY)) SetUdp(t, 1, e, t.Text(extra), value);
        return false;
    case REPEDIT_TABLE_NAME:
        if (KDMHANDLE e = FindObject(t, REPEDIT_TABLE)) TableSetName(e, kdmstr_copy(value));
        return true;
    case REPEDIT_TABLE_COMMENT:
        if (KDMHANDLE e = FindObject(t, REPEDIT_TABLE)) TableSetComment(e, kdmstr_copy(value));
        return true;
    case REPEDIT_TABLE_UDP:
        if (KDMHANDLE e = FindObject(t, REPEDIT_TABLE)) SetUdp(t, 2, e, t.Text(extra), value);
        return false;
    case REPEDIT_ATTRIBUTE_DEFINITION:
        if (KDMHANDLE a = FindObject(t, REPEDIT_ATTRIBUTE)) kdmAttSetDef(a, kdmstr_copy(value));
        return true;
    case REPEDIT_ATTRIBUTE_UDP:
        if (KDMHANDLE a = FindObject(t, REPEDIT_ATTRIBUTE)) SetUdp(t, 3, a, t.Text(extra), value);
        return false;
    case REPEDIT_COLUMN_PROPERTY: {
        const int property = static_cast<int>(t.Number(extra));
        if (KDMHANDLE col = FindObject(t, REPEDIT_COLUMN)) SetColumnProperty(col, property, value);
        return property == 1 || property == 2;
    }
    case REPEDIT_COLUMN_UDP:
        if (KDMHANDLE col = FindObject(t, REPEDIT_COLUMN)) SetUdp(t, 4, col, t.Text(extra), value);
        return false;
    default:
        return false;
    }
}

} // namespace

int RepEditObject(short handle) {
    EditTable t{};
    t.table = static_cast<HRTM>(static_cast<unsigned short>(handle));
    t.numbers = rtm_col_index(t.table, "Numbers");
    t.strings = rtm_col_index(t.table, "Strings");
    t.parameter = rtm_col_index(t.table, "Parameter Id");
    t.changed = rtm_col_index(t.table, "Changed");
    const UINT rows = rtm_get_nrows(t.table);
    if (t.numbers >= 0 && rows > 0)
        t.window = reinterpret_cast<HWND>(
            static_cast<uintptr_t>(static_cast<uint32_t>(t.Number(rtm_nth_row(t.table, 0)))));
    if (t.numbers < 0 || t.strings < 0 || t.parameter < 0 || t.changed < 0 || !t.window ||
        !IsWindow(t.window)) {
        MessageBoxA(nullptr, "Couldn't find Diagram.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    bool redraw = false;
    for (UINT i = 1; i < rows; ++i) {
        const HRTMROW row = rtm_nth_row(t.table, i);
        if (rtm_row_val(t.changed, row) == 0) continue;
        const int id = t.Parameter(row);
        HRTMROW extra = 0;
        if (TakesExtraRow(id)) {
            // The name or property id follows; without it the edit cannot be applied.
            if (i + 1 >= rows) break;
            extra = rtm_nth_row(t.table, ++i);
        }
        redraw = Apply(t, id, row, extra) || redraw;
    }
    if (redraw) kdmUpdateDiagram(1);
    return 1;
}
