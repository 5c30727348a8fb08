// The option button group kind.
#include "formbuilder/option_group_kind.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/color_names.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/frame_ctrl.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

using formbuilder::AddCode;
using formbuilder::ControlAttribute;
using formbuilder::ControlName;
using formbuilder::GroupProperty;
using formbuilder::HandlerNumber;
using formbuilder::PlainProperty;
using formbuilder::PropertyValue;
using formbuilder::ShortValue;
using formbuilder::VbString;

namespace {

// Offsets inside the frame: the buttons start 100 twips in from its left and top edges, columns
// and rows are 100 and 50 apart, and the frame ends 150 below the last row.
constexpr float kFrameMargin = 100.0f;
constexpr float kColumnGap = 100.0f;
// DoLayout adds this to the button height to reach the next row, and CreateControls uses the same
// figure for the frame's height, so the two stay in step.
constexpr float kRowGap = 50.0f;
constexpr float kFrameBottom = 150.0f;
constexpr unsigned short kFirstRow = 100;
constexpr unsigned short kButtonPadding = 250;

// Style handlers act only on the number 1 and return 0 in every case. Alignment 1 makes Visual
// Basic put the caption to the left of the button's circle.
UINT LeftText(CCtrlDesc* control, VARIANT* value) {
    if (HandlerNumber(value) == 1) control->AddProperty(ShortValue(1), "Alignment", CTRLPROP_FRONT);
    return 0;
}

UINT ThreeD(CCtrlDesc* control, VARIANT* value) {
    // The cast holds because COptionButtonCtrl::Init is what installs the table naming this
    // handler; a table shared with another control class would break it.
    if (HandlerNumber(value) == 1) static_cast<COptionButtonCtrl*>(control)->Make3D();
    return 0;
}

// The entries of the attribute's valid-value list: 4 when the attribute names none the form
// holds, 5 when the list has no entries.
int ValidValues(CAttribDesc* attribute, std::vector<formbuilder::ListEntry>* entries) {
    // A list name that cannot be read for want of memory throws instead of reading as absent.
    const PropertyValue listId = formbuilder::PlainPropertyOrThrow(attribute, "VLD_LISTID");
    CEntityDesc* entity = attribute ? attribute->GetEntityDesc() : nullptr;
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    // Only a text id is looked up. A missing attribute, entity or form leaves the list null and so
    // ends in status 4, with the caller's entries untouched.
    CHNPropertySection* list =
        listId.isText && form ? form->GetValidValueList(listId.text.c_str()) : nullptr;
    if (!list) return 4;
    if (list->Properties().IsEmpty()) return 5;
    *entries = formbuilder::ListEntries(list);
    return 0;
}

// Finds the form's procedure that shows a record of the attribute's entity: for an entity named
// Orders it is "Orders_SetToScreen". It gives null when the attribute, its entity or the form is
// missing.
CEventDesc* SetToScreen(CAttribDesc* attribute) {
    CEntityDesc* entity = attribute ? attribute->GetEntityDesc() : nullptr;
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    return form ? form->GetProcedure((formbuilder::EntityName(attribute) + "_SetToScreen").c_str())
                : nullptr;
}

// Calls the action for each button of the frame's group list, in the order they were made.
template <typename Action> void ForEachButton(CPtrList* buttons, Action action) {
    if (!buttons) return;
    for (POSITION pos = buttons->GetHeadPosition(); pos;) {
        // GetNext moves the position on before the action runs. Entries without a control are
        // passed over.
        auto* entry = static_cast<CHILDCTRLDESC*>(buttons->GetNext(pos));
        if (entry && entry->child) action(entry->child);
    }
}

} // namespace

// Maps style names to their handlers; the row of -1 and nulls ends the table and must stay last.
const ESDESC COptionButtonCtrl::style_lookup[] = {
    {19, "ESRLFT", LeftText},
    {20, "ESR3D", ThreeD},
    {-1, nullptr, nullptr},
};

unsigned COptionButtonCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    // The version is tested before the form, so a call lacking both gets 1, not 2.
    if (version == 0) return 1;
    if (!form) return 2;
    m_pEditStyleTable = style_lookup;
    m_pColumnTable = col_prop_lookup;
    m_bKind = 0;
    m_bFocus = 0;
    return CCtrlDesc::Init("OptionButton", version, form, visualizer);
}

// Gets the 3D look by changing the control's class to SSOption and clearing the lowest bit of the
// colours mask: a mask of 7 becomes 6, the other bits staying as they were.
int COptionButtonCtrl::Make3D() {
    SetClassName("SSOption");
    SetColorsMask(static_cast<unsigned short>(GetColorsMask() & ~1u));
    return 0;
}

// Here the class stays as it is and the look comes from a property alone, unlike in
// COptionButtonCtrl::Make3D.
int COptionButton4Ctrl::Make3D() {
    AddProperty(ShortValue(1), "Appearance", CTRLPROP_FRONT);
    return 0;
}

// The sample is the caption itself, so Caption has to be set before it is asked for. The text is
// copied because the VARIANT goes when the method returns; the caller owns the copy and frees it
// with delete[]. Without a text caption the result is null.
char* COptionButtonCtrl::GetWidthSample() {
    std::unique_ptr<VARIANT> caption{GetProperty("Caption")};
    const char* text = formbuilder::VariantText(caption.get());
    return text ? formbuilder::CopyText(text) : nullptr;
}

unsigned short COptionButtonCtrl::AdjustCtrlWidth(unsigned short width) {
    // The sum must fit 16 bits, so the width passed in may be at most 65285.
    return static_cast<unsigned short>(width + kButtonPadding);
}

// Places one button at its column's left edge and the group's current row. It relies on the
// buttons coming in the order CreateControls made them, since the row moves on only after the last
// button column.
int COptionButtonCtrl::DoLayout(CPosListItem* item, CCtrlGroup* group) {
    if (!item || !group) return 2;
    item->SetLeft(group->GetColumnPos(item->GetColumn()));
    item->SetTop(static_cast<float>(group->GetCurrY()));
    // The group has one column more than it has buttons across, its last position marking the
    // frame's right edge. With three across there are four columns, and the button in column 2 (4
    // - 2) ends the row.
    if (item->GetColumn() != group->GetColumnCount() - 2) return 0;
    const PropertyValue height =
        formbuilder::ReadValue(std::unique_ptr<VARIANT>(GetProperty("Height")).get());
    if (!height.present) return 2;
    // From row 100, a button 300 high moves the next row to 100 + 300 + 50 = 450.
    group->SetCurrY(static_cast<unsigned short>(
        group->GetCurrY() + static_cast<unsigned short>(height.number) + kRowGap));
    return 0;
}

// Adds this button's part to three procedures: Validate, the entity's SetToScreen and its own
// Click. The first two parts are bare Case branches, so BindGroupInit must have opened their
// Select blocks before and BindGroupComplete must close them after. DoBinding treats only status 1
// as a failure; 3 and 4 mean that there was no data control or no value.
int COptionButtonCtrl::BindControl(CDataCtrl* data, char* field, char* value) try {
    if (!value) return 4;
    if (!data) return 3;
    // An event is made on first use: one that cannot be had is memory that ran out (1).
    CEventDesc* validate = data->GetEvent("Validate");
    CEventDesc* reposition = data->GetEvent("Reposition");
    CEventDesc* click = GetEvent("Click");
    if (!validate || !reposition || !click) return 1;
    CAttribDesc* attribute = ControlAttribute(this);
    const std::string button = ControlName(this);
    const std::string dataName = ControlName(data);
    const std::string entity = formbuilder::EntityName(attribute);
    const std::string fieldText = VbString(field ? field : "");

    // The branch sits under "Select Case TRUE", so the one whose button is on is taken and stores
    // that button's list value in the field.
    if (AddCode(validate,
                "\t\tCase " + button + ".Value\r\n" + "\t\t\t" + dataName + ".Recordset.Fields(" +
                    fieldText + ") = " + VbString(value) + "\r\n",
                2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    // The reverse direction: when the field holds this button's value, the button is switched on
    // and given the focus.
    if (AddCode(SetToScreen(attribute),
                "\t\t\tCase " + VbString(value) + "\r\n" + "\t\t\t" + button + ".Value = TRUE\r\n" +
                    "\t\t\t\t" + button + ".SetFocus\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    // Visual Basic also raises Click when code sets Value to True, so the handler first leaves if
    // bNoClick is set, and marks the record as edited only once the form is loaded.
    if (AddCode(click,
                std::string("\tIf bNoClick Then Exit Sub\r\n\r\n") + "\tIf bFormLoaded Then\r\n" +
                    "\t\tb" + entity + "Bind = True\r\n" + "\t\tkd_SetEditMode " + dataName +
                    "\r\n" + "\tEnd If\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int COptionButtonVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_OPTION_GROUP, attribute);
}

// Copies the list named by EST_VLDLIST to VLD_LISTID, the property from which ValidValues later
// reads it for both CreateControls and DoBinding.
int COptionButtonVisualizer::DetermineValidationList() {
    CAttribDesc* attribute = GetAttribDesc();
    std::unique_ptr<VARIANT> list{attribute ? attribute->GetProperty("EST_VLDLIST") : nullptr};
    // This also covers a missing attribute, which leaves the list null, so neither pointer is used
    // below unless a value was read.
    if (!formbuilder::ReadValue(list.get()).present) return 4;
    attribute->AddProperty(*list, "VLD_LISTID");
    return 0;
}

// CreateControls gets its buttons from here, so a variant of the group changes the button class
// without repeating the layout. The result is null when memory fails.
COptionButtonCtrl* COptionButtonVisualizer::NewButton() {
    return new (std::nothrow) COptionButtonCtrl;
}

COptionButtonCtrl* COptionButton4Visualizer::NewButton() {
    return new (std::nothrow) COptionButton4Ctrl;
}

// Builds a frame and a separate inner group holding one button for each list entry, sizes the
// frame from the finished buttons, and only then hands both to the form and the outer group. Until
// that point local owners hold the frame, its item and the inner group, so an early return
// releases them.
int COptionButtonVisualizer::CreateControls() try {
    CAttribDesc* attribute = GetAttribDesc();
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = GetFormDesc();
    const unsigned short version = form ? form->GetVersion() : 0;
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    std::vector<formbuilder::ListEntry> entries;
    if (const int status = ValidValues(attribute, &entries); status != 0) return status;
    if (!m_pGroup) return 4;

    auto frameItem = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    auto frame = std::unique_ptr<CFrameCtrl>(new (std::nothrow) CFrameCtrl);
    auto inner = std::unique_ptr<CCtrlGroup>(new (std::nothrow) CCtrlGroup);
    if (!frameItem || !frame || !inner) return 1;
    if (const unsigned status = frame->Init(version, form, this); status != 0)
        return static_cast<int>(status);
    if (const int status = frameItem->Init(frame.get(), 0, 0, 0); status != 0) return status;
    frameItem->SetColumn(1);
    // Two columns to start with: one for buttons and a closing one whose position becomes the
    // frame's width.
    if (const int status = inner->Init(2, 0, 0); status != 0) return status;
    inner->SetCurrY(kFirstRow);
    inner->SetColumn(1);

    const std::string frameName = std::string("opg") + (m_pszBaseName ? m_pszBaseName : "");
    frame->SetCtrlName(frameName.c_str());
    frame->AddProperty(formbuilder::TextValue(frameName.c_str()), "Name", CTRLPROP_FRONT);
    frame->AddProperty(formbuilder::TextValue(""), "Caption", CTRLPROP_FRONT);
    frame->AddProperty(formbuilder::LongValue(static_cast<long>(ColorNameToRGB("Silver"))),
                       "BackColor", CTRLPROP_FRONT);
    if (GroupProperty(attribute, FMTID_COL_PROP, "CD_PLB").Set()) CreateLabel();
    // The frame asks the form for its handle and tab index ahead of the buttons, which take theirs
    // in the loop below.
    frame->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    frame->AddProperty(ShortValue(static_cast<short>(form->GetCurrTabIndex())), "TabIndex",
                       CTRLPROP_FRONT);
    frame->SetDrawFlag(1);

    const PropertyValue across = GroupProperty(attribute, FMTID_CP_EST, "ESRACC");
    // An absent number or one below 1 means a single column, which also keeps the divisions by
    // this value below valid.
    const int columns = across.present && across.number >= 1 ? static_cast<int>(across.number) : 1;
    // The group already has its first button column, so three across adds two more.
    if (columns > 1 && inner->AddColumns(columns - 1) != 0) return 1;

    int count = 0;
    unsigned short widest = 0;
    CCtrlDesc* lastButton = nullptr;
    for (const formbuilder::ListEntry& entry : entries) {
        auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
        auto child = std::unique_ptr<CHILDCTRLDESC>(new (std::nothrow) CHILDCTRLDESC{});
        auto button = std::unique_ptr<COptionButtonCtrl>(NewButton());
        if (!item || !child || !button) continue;
        if (item->Init(button.get(), 1, 0, 0) != 0) continue;
        // Fills the rows from left to right: with three across, the fifth entry (count 4) goes to
        // column 1. The count then moves on to 5, which becomes the number in the button's name.
        item->SetColumn(count % columns);
        ++count;
        if (button->Init(version, form, this) != 0) continue;

        const std::string name =
            std::string("ob") + (m_pszBaseName ? m_pszBaseName : "") + std::to_string(count);
        button->SetCtrlName(name.c_str());
        button->AddProperty(formbuilder::TextValue(name.c_str()), "Name", CTRLPROP_FRONT);
        // DoBinding finds the list entry again by this caption, so it must stay equal to the
        // entry's name. It is also what GetWidthSample reads, hence set before HandleProperties
        // and before the width is read.
        button->AddProperty(formbuilder::TextValue(entry.name.c_str()), "Caption", CTRLPROP_FRONT);
        button->SetDataCtrl(entity ? entity->GetDataCtrl() : nullptr);
        button->HandleProperties();
        button->SetCtrlHandle(
            reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
        button->AddProperty(ShortValue(static_cast<short>(form->GetCurrTabIndex())), "TabIndex",
                            CTRLPROP_FRONT);
        button->SetDrawFlag(1);

        // The list is made with the first button that needs it; DoBinding reports 8 when a frame
        // has none.
        if (!frame->GetGroupList()) {
            auto* list = new (std::nothrow) CPtrList(10);
            if (!list) return 1;
            frame->SetGroupList(list);
        }
        const PropertyValue width =
            formbuilder::ReadValue(std::unique_ptr<VARIANT>(button->GetProperty("Width")).get());
        if (!width.present) continue;
        *child = {1, 1, 0, static_cast<unsigned short>(width.number), button.get()};
        // Adding at the tail keeps the order of the entries, which ForEachButton follows when it
        // generates code. The local owner lets go only after the list has taken the entry.
        frame->GetGroupList()->AddTail(child.get());
        child.release();
        // From here the button is reached through the list entry; the plain pointer is kept only
        // to read a height after the loop.
        lastButton = button.release();
        widest = std::max(widest, static_cast<unsigned short>(width.number));
        inner->AddItem(item.release());
    }
    m_nButtons = count;

    // Column positions can be set only now that the widest button is known. With three across and
    // a widest button of 1200 they are 100, 1400, 2700 and 4000; the last is the frame's width,
    // 100 past the end of the third button.
    inner->SetColumnPos(0, kFrameMargin);
    for (int column = 1; column < inner->GetColumnCount(); ++column)
        inner->SetColumnPos(column, inner->GetColumnPos(column - 1) + widest + kColumnGap);
    frame->AddProperty(formbuilder::SingleValue(inner->GetColumnPos(inner->GetColumnCount() - 1)),
                       "Width", CTRLPROP_FRONT);

    // A part-filled last row counts as a whole one: 7 buttons three across make 2 + 1 = 3 rows. At
    // a button height of 300 the frame is then 3 * (300 + 50) + 150 = 1200 high.
    const int rows = count / columns + (count % columns != 0 ? 1 : 0);
    const PropertyValue height = formbuilder::ReadValue(
        std::unique_ptr<VARIANT>(lastButton ? lastButton->GetProperty("Height") : nullptr).get());
    // This is also the way out when no button was kept, since there is then no height to read.
    if (!height.present) return 2;
    frame->AddProperty(formbuilder::SingleValue(static_cast<float>(rows) *
                                                    (static_cast<float>(height.number) + kRowGap) +
                                                kFrameBottom),
                       "Height", CTRLPROP_FRONT);

    // The form comes first because it may refuse the frame: the outer group then has no item
    // pointing to a control about to be deleted. Once accepted, the frame is no longer owned here.
    if (const int status = form->SetCtrl(frame.get()); status != 0) return status;
    frame.release();
    m_pGroup->AddItem(frameItem.release());
    m_pGroup->AddItem(inner.release());
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int COptionButton4Visualizer::CreateControls() {
    return COptionButtonVisualizer::CreateControls();
}

// Generates the group's data code in a fixed order: BindGroupInit opens the Select blocks, each
// button adds its Case, and BindGroupComplete adds Case Else and closes them. CreateControls must
// have run, because the buttons are found through the frame in the group.
int COptionButtonVisualizer::DoBinding() try {
    CAttribDesc* attribute = GetAttribDesc();
    std::vector<formbuilder::ListEntry> entries;
    if (const int status = ValidValues(attribute, &entries); status != 0) return status;
    if (!m_pGroup || !m_pGroup->GetItemList()) return 6;
    CCtrlPosItem* frameItem = formbuilder::FindControlItem(m_pGroup, {"Frame"}, true);
    if (!frameItem) return 7;
    CPtrList* buttons = frameItem->GetCtrl()->GetGroupList();
    if (!buttons) return 8;
    const PropertyValue field = formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!field.isText) return 2;

    // The group's code and each button's binding that ran out of memory (1) fail the step; their
    // other statuses are passed over.
    if (BindGroupInit(buttons) == 1) return 1;
    CEntityDesc* entity = GetEntityDesc();
    // The action cannot end the walk or return a status, so a failure is noted here and tested
    // once all buttons have been visited.
    int bound = 0;
    ForEachButton(buttons, [&](CCtrlDesc* button) {
        const PropertyValue caption =
            formbuilder::ReadValue(std::unique_ptr<VARIANT>(button->GetProperty("Caption")).get());
        // A caption the button has but that cannot be read for want of memory is no button
        // without a caption.
        if (!caption.present && button->GetPropSet() &&
            button->GetPropSet()->GetPropertyByName(FMTID_CONTROL, "Caption"))
            bound = 1;
        if (!caption.isText) return;
        // The caption leads back to the entry and so to its stored value. The first entry of that
        // name is taken, so names within a list need to be distinct.
        const auto entry =
            std::find_if(entries.begin(), entries.end(),
                         [&](const formbuilder::ListEntry& e) { return e.name == caption.text; });
        // A button whose caption matches no entry, or whose entry has no value, stays on the form
        // without data code.
        if (entry == entries.end() || !entry->hasValue) return;
        if (button->BindControl(entity ? entity->GetDataCtrl() : nullptr,
                                const_cast<char*>(field.text.c_str()),
                                const_cast<char*>(entry->value.c_str())) == 1)
            bound = 1;
    });
    if (bound != 0) return 1;
    return BindGroupComplete(buttons);
} catch (const std::bad_alloc&) {
    return 1;
}

// Opens the blocks that the buttons' Case branches go into, one in Validate and one in
// SetToScreen, and leaves them open. Status 2 means that the entity has no data control.
int COptionButtonVisualizer::BindGroupInit(CPtrList*) try {
    CAttribDesc* attribute = GetAttribDesc();
    const PropertyValue field = formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!field.isText) return 1;
    CEntityDesc* entity = GetEntityDesc();
    CDataCtrl* data = entity ? entity->GetDataCtrl() : nullptr;
    if (!data) return 2;
    // The data control makes its Validate event on first use: none is out of memory.
    CEventDesc* validate = data->GetEvent("Validate");
    if (!validate) return 1;
    const std::string dataName = ControlName(data);
    const std::string fieldText = VbString(field.text);
    if (AddCode(validate,
                "\t\t' Display-to-field data translation for " + field.text + "\r\n" +
                    "\t\tSelect Case TRUE\r\n",
                2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    // A Null field is turned into an empty text first, so that the Select can compare it. Trim
    // drops padding, so a field holding "R  " still matches the value "R".
    if (AddCode(SetToScreen(attribute),
                "\t\tIf IsNull(" + dataName + ".Recordset.Fields(" + fieldText + ")) Then\r\n" +
                    "\t\t\tzTmpField = \"\"\r\n" + "\t\tElse\r\n" +
                    "\t\t\tzTmpField = " + dataName + ".Recordset.Fields(" + fieldText + ")\r\n" +
                    "\t\tEnd If\r\n" + "\t\tIf Not IsNull(zTmpField) Then\r\n" +
                    "\t\t\tSelect Case Trim(zTmpField)\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Closes what BindGroupInit opened, and must come after the last button because Case Else has to
// be the final branch of each Select.
int COptionButtonVisualizer::BindGroupComplete(CPtrList* buttons) try {
    CAttribDesc* attribute = GetAttribDesc();
    const PropertyValue field = formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!field.isText) return 1;
    CEntityDesc* entity = GetEntityDesc();
    CDataCtrl* data = entity ? entity->GetDataCtrl() : nullptr;
    if (!data) return 2;
    // The data control makes its Validate event on first use: none is out of memory.
    CEventDesc* validate = data->GetEvent("Validate");
    if (!validate) return 1;
    const std::string dataName = ControlName(data);
    const std::string fieldText = VbString(field.text);

    // This branch runs when no button is on. A required field beeps, shows a message and jumps to
    // the entity's BadData label; otherwise the field is set to Null if CD_EIN is 1, or else to an
    // empty text.
    std::string code = "\tCase Else\r\n";
    if (attribute->IsRequired())
        code += "\t\tBeep\r\n\t\tMsgBox(" +
                VbString(field.text + " is a required field; record not saved!") +
                ")\r\n\t\tGoTo " + formbuilder::EntityName(attribute) + "_BadData\r\n";
    else if (formbuilder::GroupPropertyOrThrow(attribute, FMTID_COL_PROP, "CD_EIN").number == 1)
        code += "\t\t" + dataName + ".Recordset.Fields(" + fieldText + ") = Null\r\n";
    else
        code += "\t\t" + dataName + ".Recordset.Fields(" + fieldText + ") = \"\"\r\n";
    code += "\tEnd Select\r\n";
    if (AddCode(validate, code, 2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0) return 1;

    std::string show = "\t\t\tCase Else\r\n";
    // A field value that matches no button switches all of them off, so the choice shown for the
    // previous record does not remain.
    ForEachButton(buttons, [&](CCtrlDesc* button) {
        show += "\t\t\t\t" + ControlName(button) + ".Value = FALSE\r\n";
    });
    // Ends both the Select and the "If Not IsNull" around it, in that order, as BindGroupInit
    // opened them the other way round.
    show += "\t\t\tEnd Select\r\n\t\tEnd If\r\n";
    if (AddCode(SetToScreen(attribute), show, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0) return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}
