// What the control kinds share.
#include "formbuilder/kind_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/entity.h"
#include "formbuilder/timer_ctrl.h"
#include "formbuilder/visualizer.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

namespace formbuilder {

// Converts between the model's VARIANT properties and plain C++ values, and builds the pieces of
// Visual Basic code that the control kinds add to events. Values go out through the four makers
// and come back through ReadValue; text is quoted by VbString and placed by AddCode, whose status
// the callers pass on or reduce to their own. A VARIANT from TextValue holds the caller's pointer,
// not a copy, so the text must outlive it. The lookup helpers accept null and answer with null or
// an empty text, which lets callers chain them without tests.
VARIANT TextValue(const char* text) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.byref = const_cast<char*>(text);
    return v;
}

VARIANT ShortValue(short value) {
    VARIANT v{};
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT LongValue(long value) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
    return v;
}

VARIANT SingleValue(float value) {
    VARIANT v{};
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}

// The result owns a copy of the text, so callers may free the VARIANT straight after the call. A
// null pointer, VT_EMPTY and VT_NULL all leave present false.
PropertyValue ReadValue(const VARIANT* value) {
    PropertyValue out;
    if (!value) return out;
    switch (value->vt) {
    case VT_BSTR:
        // A null text pointer counts as absent, whereas an empty text is present with number 0;
        // SizeFromEditStyle relies on telling these apart.
        if (!value->byref) return out;
        out.present = true;
        out.isText = true;
        out.text = static_cast<const char*>(value->byref);
        // Only the leading digits count: "12pt" gives 12 and "abc" gives 0.
        out.number = std::strtol(out.text.c_str(), nullptr, 10);
        return out;
    case VT_I2:
    case VT_BOOL:
        // The sign is kept here: -1 stays -1, while the same 16 bits under VT_UI2 read as 65535.
        out.number = value->iVal;
        break;
    case VT_UI2:
        out.number = value->uiVal;
        break;
    case VT_I1:
    case VT_UI1:
        out.number = value->bVal;
        break;
    case VT_R4:
        // The cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        out.number = static_cast<long>(value->fltVal);
        break;
    case VT_R8:
        out.number = static_cast<long>(value->dblVal);
        break;
    case VT_EMPTY:
    case VT_NULL:
        return out;
    default:
        out.number = value->lVal;
        break;
    }
    out.present = true;
    return out;
}

PropertyValue PlainProperty(const CAttribute* attribute, const char* name) {
    if (!attribute) return {};
    // The VARIANT is deleted on return, after ReadValue has copied what it needs.
    std::unique_ptr<VARIANT> value{attribute->GetProperty(name)};
    return ReadValue(value.get());
}

PropertyValue GroupProperty(const CAttribute* attribute, const FMTID& group, const char* name) {
    if (!attribute) return {};
    std::unique_ptr<VARIANT> value{attribute->GetKdmProperty(group, name)};
    return ReadValue(value.get());
}

PropertyValue PlainPropertyOrThrow(const CAttribute* attribute, const char* name) {
    if (!attribute) return {};
    const std::unique_ptr<VARIANT> value{attribute->GetProperty(name)};
    // GetProperty gives null both for an absent property and for one it could not copy;
    // HasProperty tells the two apart.
    if (!value && attribute->HasProperty(name)) throw std::bad_alloc();
    return ReadValue(value.get());
}

PropertyValue GroupPropertyOrThrow(const CAttribute* attribute, const FMTID& group,
                                   const char* name) {
    if (!attribute) return {};
    const std::unique_ptr<VARIANT> value{attribute->GetKdmProperty(group, name)};
    const CHNPropertySet* groups = attribute->GetKdmProps();
    // Without a property set, or without the property in that group, the null result means absent
    // and nothing is thrown.
    if (!value && groups && groups->GetPropertyByName(group, name)) throw std::bad_alloc();
    return ReadValue(value.get());
}

long HandlerNumber(const VARIANT* value) {
    return ReadValue(value).number;
}

// For example, the text a"b becomes "a""b". A null pointer gives the empty literal, two quotes.
std::string VbString(const char* text) {
    std::string out = "\"";
    for (const char* c = text; c && *c; ++c) {
        out += *c;
        if (*c == '"') out += '"';
    }
    out += '"';
    return out;
}

int AddCode(CEventDesc* event, const std::string& code, int id, int section, int position,
            int mode) {
    // Callers pass the result of GetEvent or GetProcedure unchecked and rely on this test for a
    // null one.
    if (!event) return 3;
    return event->AddSubEventCode(code.c_str(), id, section, position, mode);
}

// The field name is joined into the message before quoting, so a double quote in it is doubled as
// well. For the entity Order the code jumps to Order_BadData, a label that must stand in the same
// procedure, since GoTo cannot leave one.
std::string RequiredFieldCode(const std::string& empty, const std::string& field,
                              const std::string& entity) {
    return "\t\tIf " + empty + " Then\r\n\t\t\tBeep\r\n\t\t\tMsgBox(" +
           VbString(field + " is a required field; record not saved!") + ")\r\n\t\t\tGoTo " +
           entity + "_BadData\r\n\t\tEnd If\r\n";
}

std::vector<ListEntry> ListEntries(CHNPropertySection* list) {
    std::vector<ListEntry> entries;
    if (!list) return entries;
    // A list section holds its entries from the tail of its property list.
    for (HNPOSITION pos = list->Properties().GetTailPosition(); pos;) {
        auto* property = static_cast<CHNProperty*>(list->Properties().GetPrev(pos));
        ListEntry entry;
        entry.name = property->GetName() ? property->GetName() : "";
        // An entry without a value keeps hasValue false, which sets it apart from one whose value
        // is an empty text.
        if (const char* value = property->GetValueText()) {
            entry.hasValue = true;
            entry.value = value;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

CCtrlPosItem* FindControlItem(CCtrlGroup* group, std::initializer_list<const char*> classes,
                              bool fromTail) {
    CPtrList* items = group ? group->GetItemList() : nullptr;
    if (!items) return nullptr;
    for (POSITION pos = fromTail ? items->GetTailPosition() : items->GetHeadPosition(); pos;) {
        // GetPrev and GetNext move pos on before the item is examined, so the continue statements
        // below cannot stall the loop.
        auto* item =
            static_cast<CPosListItem*>(fromTail ? items->GetPrev(pos) : items->GetNext(pos));
        // The kind must be checked before the cast, as the list can hold items that are not
        // control items.
        if (item->GetKind() != POSITEM_CONTROL) continue;
        auto* control = static_cast<CCtrlPosItem*>(item);
        const char* className = control->GetCtrl()->GetClassName();
        if (!className) continue;
        // The comparison is exact and case-sensitive: "Gauge" does not match "GaugeLib.Gauge".
        for (const char* wanted : classes)
            if (std::strcmp(className, wanted) == 0) return control;
    }
    return nullptr;
}

std::string ValidatedName(const char* name) {
    std::string out = name ? name : "";
    for (char& c : out)
        if (c != '\0' && std::strchr(CFormDesc::GetForbiddenChars(), c)) c = '_';
    return out;
}

// The three pieces go to sections 0, 1 and 2 of one sub-event, so the body stands between "If
// bFormLoaded Then" and its "End If". If a piece is refused, those added before it are not taken
// out.
int AddEditModeCode(CEventDesc* event, const std::string& entity, const std::string& data,
                    bool noClickGuard) {
    if (const int status =
            AddCode(event,
                    std::string(noClickGuard ? "\tIf bNoClick Then Exit Sub\r\n\r\n" : "") +
                        "\tIf bFormLoaded Then\r\n",
                    0, 0, SUBEVENT_FIRST, SUBEVENT_APPEND);
        status != 0)
        return status;
    if (const int status =
            AddCode(event, "\t\tb" + entity + "Bind = True\r\n\t\tkd_SetEditMode " + data + "\r\n",
                    0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND);
        status != 0)
        return status;
    return AddCode(event, "\tEnd If\r\n", 0, 2, SUBEVENT_FIRST, SUBEVENT_APPEND);
}

// The check goes in before the screen line; if the second is refused, the first stays in the
// Validate code. Any AddCode failure, a missing event or procedure included, is reported as 1.
// With the list id Colours both lines name Colours_List().
int AddListFieldCode(CCtrlDesc* control, CDataCtrl* data, CEventDesc* validate,
                     const std::string& field, const std::string& listId, bool flag) {
    const std::string name = ControlName(control);
    const std::string dataName = ControlName(data);
    const std::string entity = EntityName(ControlAttribute(control));
    const std::string list = ValidatedName(listId.c_str()) + "_List()";
    if (AddCode(validate,
                "\t\tFnErr = kdmSetNewListField(" + name + ", " + dataName + ", " +
                    VbString(field) + ", " + list + (flag ? ", True" : ", False") +
                    ", bNoClick)\r\n\t\tIf FnErr = False Then\r\n\t\t\tBeep\r\n\t\t\tMsgBox(" +
                    VbString("Not a valid value for field " + field + "; record not saved!") +
                    ")\r\n\t\t\tGoTo " + entity + "_BadData\r\n\t\tEnd If\r\n",
                2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    CFormDesc* form = control->GetFormDesc();
    if (AddCode(form ? form->GetProcedure((entity + "_SetToScreen").c_str()) : nullptr,
                "\t\tkdmGetNewListField " + name + ", " + dataName + ", " + VbString(field) + ", " +
                    list + ", bNoClick\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
}

// Group and form must not be null. The group goes first because its entry can be undone with
// RemoveItem; if the group refuses, the form has not been touched.
int EnterControl(CCtrlGroup* group, CCtrlPosItem* item, CFormDesc* form, CCtrlDesc* control) {
    if (group->AddItem(item) != 0) return 1;
    if (const int status = form->SetCtrl(control); status != 0) {
        group->RemoveItem(item);
        return status;
    }
    return 0;
}

int SizeGrid(CCtrlDesc* grid, int columns) {
    constexpr float kColumnWidth = 1440.0f;
    constexpr float kGridMargin = 750.0f;
    constexpr float kWidestGrid = 8470.0f;
    constexpr float kGridHeight = 1250.0f;
    // One column gives 1440 + 750 = 2190 and five give 7950; six would give 9390, so from six
    // columns on the width is 8470.
    const float width =
        std::min(static_cast<float>(columns) * kColumnWidth + kGridMargin, kWidestGrid);
    if (grid->AddProperty(SingleValue(width), "Width", CTRLPROP_FRONT) != 0 ||
        grid->AddProperty(SingleValue(kGridHeight), "Height", CTRLPROP_FRONT) != 0)
        return 1;
    return 0;
}

int SetGridDataSource(CCtrlDesc* grid, CDataCtrl* data) {
    // Without a data control, or with one that has no name, an empty DataSource is stored instead
    // of the call failing.
    const char* name = data ? data->GetCtrlName() : nullptr;
    return grid->AddProperty(TextValue(name ? name : ""), "DataSource", CTRLPROP_FRONT) != 0 ? 1
                                                                                             : 0;
}

char* LongestEntrySample(const CCtrlDesc* control) {
    const PropertyValue listId = PlainProperty(ControlAttribute(control), "VLD_LISTID");
    CFormDesc* form = control->GetFormDesc();
    CHNPropertySection* list =
        listId.isText && form ? form->GetValidValueList(listId.text.c_str()) : nullptr;
    if (!list) return nullptr;
    std::string longest;
    for (const ListEntry& entry : ListEntries(list))
        if (entry.name.size() > longest.size()) longest = entry.name;
    // The text is copied because longest is destroyed on return.
    return CopyText(longest.empty() ? "DefaultWidth" : longest.c_str());
}

// The list name goes into the line as given, unlike the id in AddListFieldCode, which passes
// through ValidatedName first.
int AddLoadListLine(CCtrlDesc* control, const std::string& list) {
    CFormDesc* form = control->GetFormDesc();
    CEventDesc* load = form ? form->GetEvent("Load") : nullptr;
    if (!load) return 3;
    return AddCode(load, "\tkd_LoadList " + ControlName(control) + ", " + list + "_List()\r\n", 0,
                   1, SUBEVENT_FIRST, SUBEVENT_APPEND);
}

void SizeFromEditStyle(CCtrlDesc* control, float defaultWidth, float defaultHeight) {
    CAttribDesc* attribute = ControlAttribute(control);
    const PropertyValue width = GroupProperty(attribute, FMTID_CP_EST, "ES_WDT");
    const PropertyValue height = GroupProperty(attribute, FMTID_CP_EST, "ES_HGT");
    const auto size = [](const PropertyValue& value, float fallback) {
        // Only an absent value or an empty text takes the default; the text "0" is present and
        // gives size 0.
        if (!value.present || (value.isText && value.text.empty())) return fallback;
        // The number passes through 16 unsigned bits, so the size lies between 0 and 65535.
        return static_cast<float>(static_cast<unsigned short>(value.number));
    };
    control->AddProperty(SingleValue(size(width, defaultWidth)), "Width", CTRLPROP_FRONT);
    control->AddProperty(SingleValue(size(height, defaultHeight)), "Height", CTRLPROP_FRONT);
}

// The cast is unchecked, so the visualizer's model object must be an attribute. A grid
// visualizer's is an entity descriptor, so this must not be called for an entity grid.
CAttribDesc* ControlAttribute(const CCtrlDesc* control) {
    CVisualizer* visualizer = control ? control->GetVisualizer() : nullptr;
    return visualizer ? static_cast<CAttribDesc*>(visualizer->GetKdmObj()) : nullptr;
}

std::string ControlName(const CCtrlDesc* control) {
    const char* name = control ? control->GetCtrlName() : nullptr;
    return name ? name : "";
}

// Null is tested at each step because a std::string cannot be built from a null pointer.
std::string EntityName(const CAttribute* attribute) {
    CEntity* entity = attribute ? attribute->GetEntity() : nullptr;
    return entity && entity->GetEntityName() ? entity->GetEntityName() : "";
}

// A null counter gives 2 before anything is looked up. With the counter at 3 and the entity Order,
// the line sets axOrder_Ctrl(3) and the counter becomes 4.
int AddControlArrayLine(CCtrlDesc* control, int* counter) {
    if (!counter) return 2;
    CFormDesc* form = control->GetFormDesc();
    CTimerCtrl* timer = form ? form->GetTimerCtrl() : nullptr;
    if (!timer) return 4;
    const std::string line = "\tSet ax" + EntityName(ControlAttribute(control)) + "_Ctrl(" +
                             std::to_string(*counter) + ") = " + ControlName(control) + "\r\n";
    if (AddCode(timer->GetEvent("Timer"), line, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    // The index advances only after the line is in, so a failed call leaves no gap in the array; a
    // missing Timer event counts as such a failure and gives 1.
    ++*counter;
    return 0;
}

} // namespace formbuilder
