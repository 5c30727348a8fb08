// What the control kinds and their visualizers share (internal to the library): property values
// of the generator's conventions, the reading of an attribute's properties, Visual Basic string
// literals, code added to events, the entries of a valid-value list and the search of a group
// for a control of a class.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modelapi/property_set.h"
#include "platform/ole/oleauto.h"

class CAttribDesc;
class CAttribute;
class CCtrlDesc;
class CDataCtrl;
class CCtrlGroup;
class CCtrlPosItem;
class CEventDesc;
class CFormDesc;

namespace formbuilder {

// VARIANTs of the generator's conventions: an 8-bit text in the pointer field, a 16-bit integer
// (a Visual Basic boolean is -1 or 0), a 32-bit integer and a single.
VARIANT TextValue(const char* text);
VARIANT ShortValue(short value);
VARIANT LongValue(long value);
VARIANT SingleValue(float value);

// A property read from an attribute: whether it is there, its text (VT_BSTR) and its number
// (the integer types, a single truncated).
struct PropertyValue {
    bool present = false;
    bool isText = false;
    std::string text;
    long number = 0;
    // Present and not null: a text that is there, or a number other than 0.
    bool Set() const { return present && (isText || number != 0); }
};
PropertyValue ReadValue(const VARIANT* value);
PropertyValue PlainProperty(const CAttribute* attribute, const char* name);
PropertyValue GroupProperty(const CAttribute* attribute, const FMTID& group, const char* name);
// The same for a step that must tell a property that is absent from one that is there but cannot
// be read for want of memory: the latter throws std::bad_alloc.
PropertyValue PlainPropertyOrThrow(const CAttribute* attribute, const char* name);
PropertyValue GroupPropertyOrThrow(const CAttribute* attribute, const FMTID& group,
                                   const char* name);

// The number a handler's value gives: a number as it is, a text read as a decimal integer; 0
// when there is none.
long HandlerNumber(const VARIANT* value);

// The text as a Visual Basic string literal: in double quotes, every embedded double quote
// doubled, so that a model text in generated code stays one literal.
std::string VbString(const char* text);
inline std::string VbString(const std::string& text) {
    return VbString(text.c_str());
}

// Adds the code to the event's sub-event (see CEventDesc::AddSubEventCode); 3 for a null event.
int AddCode(CEventDesc* event, const std::string& code, int id, int section, int position,
            int mode);

// The Validate code that refuses a record whose required field is empty: `empty` is the Visual
// Basic condition that finds the control empty, `field` the field's name in the message.
std::string RequiredFieldCode(const std::string& empty, const std::string& field,
                              const std::string& entity);

// The entries of a valid-value list in list order: display text (the property name) and data
// value (its value text, absent when the property has none).
struct ListEntry {
    std::string name;
    bool hasValue = false;
    std::string value;
};
std::vector<ListEntry> ListEntries(CHNPropertySection* list);

// The first control item of the group (its own items only) whose control's class is one of the
// names; searched from the head, or from the tail when fromTail. Null when none.
CCtrlPosItem* FindControlItem(CCtrlGroup* group, std::initializer_list<const char*> classes,
                              bool fromTail = false);

// A list name as generated code names it: the forbidden characters replaced by "_".
std::string ValidatedName(const char* name);

// The code of a click (or key press) that marks the entity's record as changed: in sub-event 0
// (made at the start), "If bNoClick Then Exit Sub" first when noClickGuard, "If bFormLoaded
// Then", the Bind flag and kd_SetEditMode lines, "End If"; each piece appended to its section.
// 0; the status of the first piece that cannot be added (3 no event).
int AddEditModeCode(CEventDesc* event, const std::string& entity, const std::string& data,
                    bool noClickGuard);

// The list binding of a combo or list box: the kdmSetNewListField check in the data control's
// Validate (flag: its fourth argument) and the kdmGetNewListField line in the entity's
// SetToScreen procedure, for the list of that id. 0; 1 when a line cannot be added.
int AddListFieldCode(CCtrlDesc* control, CDataCtrl* data, CEventDesc* validate,
                     const std::string& field, const std::string& listId, bool flag);

// Enters a made control's layout item in the group and the control in the form, together: 0; 1
// when the group cannot take the item; the form's refusal (SetCtrl), the item being taken out
// again. The caller keeps both on a failure and gives them up on 0.
int EnterControl(CCtrlGroup* group, CCtrlPosItem* item, CFormDesc* form, CCtrlDesc* control);

// An entity grid of that many columns: "Width" columns x 1440 + 750, at most 8470, and
// "Height" 1250: 0; 1 when one cannot be stored.
int SizeGrid(CCtrlDesc* grid, int columns);
// The grid's "DataSource", the data control's name: 0; 1 when it cannot be stored.
int SetGridDataSource(CCtrlDesc* grid, CDataCtrl* data);

// The width sample of a list kind: the longest entry name of the attribute's valid-value list
// (the first of several as long), "DefaultWidth" when no entry has a name; null without a list.
char* LongestEntrySample(const CCtrlDesc* control);

// "\tkd_LoadList <control>, <list>_List()" into the form's Load event, in its sub-event 0 made
// at the start: 0; 3 when the form has no Load event and cannot make one.
int AddLoadListLine(CCtrlDesc* control, const std::string& list);

// "Width" and "Height" of a kind with a fixed size: the edit style's "ES_WDT" and "ES_HGT"
// (decimal texts) when they are there and not empty, else the kind's defaults.
void SizeFromEditStyle(CCtrlDesc* control, float defaultWidth, float defaultHeight);

// The attribute a control shows (its visualizer's model object); null for a control without
// visualizer.
CAttribDesc* ControlAttribute(const CCtrlDesc* control);
// The control's name, the empty text when it has none.
std::string ControlName(const CCtrlDesc* control);
// The name of the attribute's entity as generated identifiers use it; empty without one.
std::string EntityName(const CAttribute* attribute);

// The line that fills the entity's control array with the control, "\tSet ax<entity>_Ctrl(<n>)
// = <control>", into the form timer's Timer code; the index goes up by one: 0; 4 without a
// timer; 1 out of memory.
int AddControlArrayLine(CCtrlDesc* control, int* counter);

} // namespace formbuilder
