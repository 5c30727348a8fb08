// The code that makes the entities of a form work together as master and detail: each entity's
// record source, the refresh of children when a parent moves, the form-wide repopulate procedure
// that the timer calls once the form is loaded, and the saving, validation and error handling of
// every data control.
#include <utility>
#include <new>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/builder_app.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/timer_ctrl.h"
#include "formbuilder/visualizer.h"
#include "platform/win/msgbox.h"
#include "platform/win/winuser.h"

namespace {

// Adds code to events until one addition fails; the first failure is kept as 1, so that the
// step fails instead of generating a form with a line missing.
class CodeSink {
  public:
    // Once a status is set, further additions do nothing, so callers can issue a run of calls and
    // check Status() once at the end. Code added before the failure stays in its event.
    void Add(CEventDesc* event, const std::string& code, int id, int section, int position,
             int mode) {
        if (m_status == 0 && formbuilder::AddCode(event, code, id, section, position, mode) != 0)
            m_status = 1;
    }
    // A null event counts as a failure here, so the caller need not test it first.
    void Declare(CEventDesc* event, const std::string& text) {
        if (m_status == 0 && (!event || event->AddDeclarations(text.c_str()) != 0)) m_status = 1;
    }
    void Global(CFormDesc* form, const std::string& text) {
        if (m_status == 0 && form->AddGlobalDeclaration(text.c_str()) != 0) m_status = 1;
    }
    // Unlike the adding methods, this keeps the caller's own status, such as the one from
    // SetForeignKeys. It has no effect after an earlier failure, and passing 0 leaves the sink in
    // its good state.
    void Fail(int status) {
        if (m_status == 0) m_status = status;
    }
    int Status() const { return m_status; }

  private:
    int m_status = 0;
};

// Tells whether a section of a sub-event already holds something, so that the callers write an If
// ... End If pair only around existing code. A null event or an absent sub-event gives false. The
// section index is not range-checked.
bool HasSection(const CEventDesc* event, int id, int section) {
    const SUBEVENTDESC* subEvent = event ? event->FindSubEvent(id) : nullptr;
    return subEvent && subEvent->section[section];
}

// Registers the entity's change-tracked controls in its control array: the attributes from the
// last to the first, each visualizer's controls in the order they were added. A control that
// cannot add its line fails the step.
void RegisterControls(CodeSink& sink, CEntityDesc* entity) {
    // One counter serves all attributes of the entity and is passed by address, so the indexes run
    // on from one visualizer to the next. It starts again at 0 for each entity, because each has
    // its own control array.
    int counter = 0;
    CPtrList* attributes = entity->GetAttribList();
    for (POSITION pos = attributes ? attributes->GetTailPosition() : nullptr; pos;) {
        // The list holds base-class pointers, so the cast first restores CAttribute and then
        // checks for the form builder's own type. An attribute of another type, or one without a
        // visualizer or control group, is passed over without failing the step.
        auto* attribute =
            dynamic_cast<CAttribDesc*>(static_cast<CAttribute*>(attributes->GetPrev(pos)));
        CVisualizer* visualizer = attribute ? attribute->GetVisualizer() : nullptr;
        CCtrlGroup* group = visualizer ? visualizer->GetCtrlGroup() : nullptr;
        CPtrList* items = group ? group->GetItemList() : nullptr;
        for (POSITION at = items ? items->GetHeadPosition() : nullptr; at;) {
            auto* item = static_cast<CPosListItem*>(items->GetNext(at));
            // The kind must be tested before the cast to CCtrlPosItem, since the list can hold
            // items that are not controls. A failure is recorded but the loop goes on, so the
            // remaining controls still take their indexes.
            if (item->GetKind() == POSITEM_CONTROL &&
                static_cast<CCtrlPosItem*>(item)->GetCtrl()->AddControlRef(&counter) != 0)
                sink.Fail(1);
        }
    }
}

// The data-control name of the parent that the entity's refresh is called with: the parent of
// the last record of its parent list.
std::string RefreshParentData(const CEntityDesc* entity) {
    // With no parents, or a last parent of another type, the result is an empty string. The
    // repopulate step then writes the DoRefresh call with no argument.
    CPtrList* parents = entity->GetParentList();
    if (!parents || parents->IsEmpty()) return "";
    auto* parent = dynamic_cast<CEntityDesc*>(static_cast<ENTITYLINK*>(parents->GetTail())->entity);
    return parent ? parent->GetDataCtrlName() : "";
}

// Completes the data control's Reposition event around code filed there earlier. Sections 0 and 2
// open and close an If around section 1, and sub-event 5 carries the call to SetToScreen and the
// error handler.
void RepositionCode(CodeSink& sink, CEntityDesc* entity) {
    const std::string name = entity->GetEntityName();
    const std::string data = entity->GetDataCtrlName();
    CEventDesc* reposition = entity->GetDataCtrl()->GetEvent("Reposition");
    if (!reposition) return sink.Fail(1);
    // The wrapper is written only when section 1 has content; otherwise the procedure would get an
    // empty If block. The error handler is switched on in the same step, ahead of the wrapped
    // lines.
    if (HasSection(reposition, 2, 1)) {
        sink.Add(reposition,
                 "\tOn Error Goto " + data +
                     "_RepositionErrorHandler\r\n\r\n\tIf bFormLoaded Then\r\n",
                 2, 0, SUBEVENT_LAST, SUBEVENT_APPEND);
        sink.Add(reposition, "\tEnd If\r\n", 2, 2, SUBEVENT_LAST, SUBEVENT_APPEND);
    }
    if (HasSection(reposition, 1, 1)) {
        sink.Add(reposition, "\tIf bFormLoaded = False Then\r\n", 1, 0, SUBEVENT_LAST,
                 SUBEVENT_APPEND);
        sink.Add(reposition, "\tEnd If\r\n", 1, 2, SUBEVENT_LAST, SUBEVENT_APPEND);
    }
    sink.Declare(reposition, "\tDim ds As Data\r\n");
    // The Exit Sub before the label keeps the normal path out of the handler. In the handler,
    // error 3021 passes without a message while other errors are displayed, and both branches
    // resume at the next statement.
    std::string code = "\t" + name + "_SetToScreen\r\n\tExit Sub\r\n\r\n" + data +
                       "_RepositionErrorHandler:\r\n\tIf Err = 3021 Then\r\n";
    // ds holds the child being refreshed; it is not set when the error comes before the first
    // child's refresh (the form not loaded yet, or the entity's own SetToScreen).
    if (entity->GetChildCount() > 0)
        code += "\t\tIf Not ds Is Nothing Then ds.Recordset.AddNew\r\n";
    code +=
        "\t\tResume Next\r\n\tElse\r\n\t\tkd_DisplayError(Err)\r\n\t\tResume Next\r\n\tEnd If\r\n";
    sink.Add(reposition, code, 5, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
}

// Builds the Validate event in this order: save the children, prepare the entity's own fields,
// force a save if binding asks for it, write the record, then the bad-data and error paths. The
// labels written here are the targets of the GoTo lines, so their names must be built from the
// same entity and data names.
void ValidateCode(CodeSink& sink, CEntityDesc* entity) {
    const std::string name = entity->GetEntityName();
    const std::string data = entity->GetDataCtrlName();
    const std::string controls = "ax" + name + "_Ctrl";
    const std::string changed = "ab" + name + "_Changed";
    CEventDesc* validate = entity->GetDataCtrl()->GetEvent("Validate");
    if (!validate) return sink.Fail(1);
    // The translation table is sized by the attribute count, so 6 attributes give
    // DisplayFieldTranslate(6). Table and counter are Static and keep their contents between
    // calls, which is why the counter is zeroed separately when it is used.
    sink.Declare(validate, "\tStatic DisplayFieldTranslate(" +
                               std::to_string(entity->GetAttribCount()) +
                               ") As TranslateItem\r\n\tStatic nDFTransCount As Integer\r\n"
                               "\tDim sBuff As String\r\n\tDim sValue As String\r\n"
                               "\tDim nResult As Integer\r\n\tDim nMax As Integer\r\n"
                               "\tDim nIndex As Integer\r\n\tOn Error Goto " +
                               data + "_ValidationErrorHandler\r\n\r\n");

    std::string children;
    // Children are updated before the entity's own record is written. A child that reports failure
    // sends control to the BadData label, so the parent is not saved after a failed child. An
    // entity without children leaves the text empty.
    if (CPtrList* links = entity->GetChildList(); links && !links->IsEmpty()) {
        children = "\t'Update all child data sources\r\n\tIf kd_ActionNeedsUpdate(Action) Then\r\n";
        // The links are walked from tail to head, so the child added last is updated first. A link
        // whose entity is of another type is left out of the generated code.
        for (POSITION pos = links->GetTailPosition(); pos;) {
            auto* child =
                dynamic_cast<CEntityDesc*>(static_cast<ENTITYLINK*>(links->GetPrev(pos))->entity);
            if (!child) continue;
            const std::string childName = child->GetEntityName();
            children += "\t\tkd_DS_Update Me, " + std::string(child->GetDataCtrlName()) +
                        ", nNoRepos, b" + childName + "UpdateFailed\r\n\t\tIf b" + childName +
                        "UpdateFailed Then GoTo " + name + "_BadData\r\n";
        }
        children += "\tEnd If\r\n\r\n";
    }
    sink.Add(validate, children, 0, 0, SUBEVENT_LAST, SUBEVENT_APPEND);

    if (HasSection(validate, 2, 1)) {
        // Prepended so that edit mode is set and the changed flags are saved before the field code
        // already in section 1 runs. The error handler of an entity that is not a grid restores
        // the flags from that saved state.
        sink.Add(validate,
                 "\t\tkd_SetEditMode " + data + "\r\n\t\tkd_SaveChangedFlags " + controls + "(), " +
                     changed + "()\r\n",
                 2, 1, SUBEVENT_LAST, SUBEVENT_PREPEND);
        // The counter is Static, so without this line the entries counted in the previous call
        // would be translated again.
        sink.Add(validate, "\tnDFTransCount = 0\r\n", 0, 1, SUBEVENT_FIRST, SUBEVENT_PREPEND);
        // Appended after the existing field code, because that code must have filled the
        // translation table first. The loop then trims the text boxes and masked edits in the
        // control array and marks each one changed; controls of other types are left alone.
        sink.Add(
            validate,
            "\t\tIf nDFTransCount > 0 Then\r\n\t\t\tFnErr = kdmDoDisplayFieldTranslation(" + data +
                ", DisplayFieldTranslate(), nDFTransCount)\r\n\t\tEnd If\r\n\r\n"
                "\t\tnMax = UBound(" +
                controls + ")\r\n\t\tFor nIndex = LBound(" + controls +
                ") To nMax\r\n\t\t\t If TypeOf " + controls + "(nIndex) Is TextBox Or TypeOf " +
                controls + "(nIndex) Is MaskEdBox Then\r\n\t\t\t\t" + controls +
                "(nIndex).Text = Trim(" + controls + "(nIndex).Text)\r\n\t\t\t\t" + controls +
                "(nIndex).DataChanged = True\r\n\t\t\tEnd If\r\n\t\tNext\r\n",
            2, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
        // The opening If goes into section 0 and its End If into section 2, so both the prepended
        // and the appended lines of section 1 run only when the form is loaded and a save is due.
        sink.Add(validate, "\tIf bFormLoaded And Save Then\r\n", 2, 0, SUBEVENT_LAST,
                 SUBEVENT_APPEND);
        sink.Add(validate, "\tEnd If\r\n", 2, 2, SUBEVENT_LAST, SUBEVENT_APPEND);
    }
    // The entity's Bind flag forces Save to True, so the record is written even if the data
    // control saw no change of its own. This must stand before the block below that tests Save.
    sink.Add(validate, "\tIf b" + name + "Bind Then\r\n", 3, 0, SUBEVENT_FIRST, SUBEVENT_APPEND);
    sink.Add(validate, "\t\tSave = True\r\n", 3, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    sink.Add(validate, "\tEnd If\r\n\r\n", 3, 2, SUBEVENT_LAST, SUBEVENT_APPEND);

    // For a grid, the explicit save is skipped when the action is already an update. In that case
    // Save is left as it is and the procedure goes on to its Exit Sub.
    const bool grid = entity->IsGrid() != 0;
    // nNoRepos is raised only around UpdateRecord and lowered before the failure test, so the jump
    // to BadData cannot leave it raised. After a good write Save becomes False, which keeps the
    // data control from writing the record again. On bad data, a close or unload asks the user: No
    // cancels the action, while Yes clears the flags and lets it proceed. Any other action is
    // cancelled.
    std::string code =
        std::string(grid ? "\tIf Save = True And Action <> DATA_ACTIONUPDATE Then\r\n"
                         : "\tIf Save = True Then\r\n") +
        "\t\tb" + name + "UpdateFailed = False\r\n\t\tnNoRepos = nNoRepos + 1\r\n\t\t" + data +
        ".UpdateRecord\r\n\t\tnNoRepos = nNoRepos - 1\r\n\t\tIf b" + name +
        "UpdateFailed Then GoTo " + name + "_BadData\r\n\t\tSave = False\r\n\tEnd If\r\n\tb" +
        name + "Bind = False\r\n\tExit Sub\r\n\r\n" + name + "_BadData:\r\n\tSave = False\r\n\tb" +
        name +
        "UpdateFailed = True\r\n\tIf Action = DATA_ACTIONCLOSE Or Action = DATA_ACTIONUNLOAD "
        "Then\r\n\t\tBeep\r\n\t\tnButton = MsgBox(\"Changed data will be lost.  Do you wish to "
        "continue?\", vbYesNo)\r\n\t\tIf nButton = vbNo Then\r\n\t\t\tAction = "
        "DATA_ACTIONCANCEL\r\n\t\tElse\r\n\t\t\tb" +
        name + "UpdateFailed = False\r\n\t\t\tb" + name +
        "Bind = False\r\n\t\t\tkd_ClearChangedFlags " + controls + "(), " + changed +
        "()\r\n\t\tEnd If\r\n\tElse\r\n\t\tAction = DATA_ACTIONCANCEL\r\n\tEnd If\r\n\tExit "
        "Sub\r\n\r\n" +
        data + "_ValidationErrorHandler:\r\n";
    // For a grid the changed flags are not restored; its arrays are declared with the single
    // element 0.
    if (!grid) code += "\t\tkd_RestoreChangedFlags " + controls + "(), " + changed + "()\r\n";
    code += "\tb" + name +
            "UpdateFailed = True\r\n\tIf Err = 3021 Then\r\n\t\tResume Next\r\n\tElse\r\n"
            "\t\tkd_DisplayError(Err)\r\n\t\tResume Next\r\n\tEnd If\r\n";
    sink.Add(validate, code, 5, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
}

// Fills the two screen procedures of the entity. SetToScreen shows the current record and ends by
// calling Reset, which drops the Bind flag and clears the changed flags, so that filling the
// controls does not count as an edit by the user.
void ScreenProcedures(CodeSink& sink, CFormDesc* form, CEntityDesc* entity) {
    const std::string name = entity->GetEntityName();
    const std::string data = entity->GetDataCtrlName();
    CEventDesc* show = form->GetProcedure((name + "_SetToScreen").c_str());
    if (!show) return sink.Fail(1);
    sink.Declare(show, "\tDim zTmpField As String\r\n\tDim sMask As String\r\n"
                       "\tDim sValue As String\r\n\tDim nResult As String\r\n");
    // bNoClick is set here and cleared in section 2, so the code that section 1 holds runs with it
    // set. A grid gets no UpdateControls line.
    sink.Add(show,
             "\tIf kd_DS_FieldsAvailable(" + data + ") Then\r\n" +
                 (entity->IsGrid() ? "" : "\t\t" + data + ".UpdateControls\r\n") +
                 "\t\tbNoClick = True\r\n",
             0, 0, SUBEVENT_LAST, SUBEVENT_APPEND);
    // The Reset call follows the End If, so it runs even when the data control has no fields
    // available.
    sink.Add(show, "\t\tbNoClick = False\r\n\tEnd If\r\n\t" + name + "_Reset\r\n", 0, 2,
             SUBEVENT_LAST, SUBEVENT_APPEND);
    CEventDesc* reset = form->GetProcedure((name + "_Reset").c_str());
    if (!reset) return sink.Fail(1);
    sink.Add(reset,
             "\tb" + name + "Bind = False\r\n\tIf bFormLoaded Then\r\n\t\tkd_ClearChangedFlags ax" +
                 name + "_Ctrl(), ab" + name + "_Changed()\r\n\tEnd If\r\n",
             0, 0, SUBEVENT_LAST, SUBEVENT_APPEND);
}

} // namespace

// Works in three passes: declarations and record sources per entity, the repopulate procedure in
// row order, then the data-control events. Returns 0 on success, 6 with no usable entity, 3
// without a Load event, 4 without a timer, and 1 for a missing procedure, failed code or lack of
// memory. A status from SetForeignKeys or RepopulateChildren is passed on as it is. Code added
// before a failure is not taken back.
int CFormDesc::DoCrossEntityProcessing() {
    std::vector<CEntityDesc*> entities;
    try {
        // Only entities with a data control are collected, so the passes below can use
        // GetDataCtrl() without testing it. The position is advanced by GetNext inside the
        // condition, which also steps past rejected records.
        for (POSITION pos = m_pEntities ? m_pEntities->GetHeadPosition() : nullptr; pos;)
            if (auto* entity = dynamic_cast<CEntityDesc*>(
                    static_cast<ENTITYRECORD*>(m_pEntities->GetNext(pos))->entity);
                entity && entity->GetDataCtrl())
                entities.push_back(entity);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (entities.empty()) {
        MessageBox(nullptr, FormBuilderString(IDS_NO_ENTITIES),
                   FormBuilderString(IDS_NO_ENTITIES_CAPTION), MB_OK);
        return 6;
    }
    CEventDesc* load = GetEvent("Load");
    if (!load) return 3;
    if (!m_pTimer) return 4;
    CEventDesc* timer = m_pTimer->GetEvent("Timer");
    if (!timer) return 1;

    try {
        CodeSink sink;
        for (CEntityDesc* entity : entities) {
            const std::string name = entity->GetEntityName();
            const std::string data = entity->GetDataCtrlName();
            // One guard line per entity: the timer procedure leaves early until every data control
            // listed is set, and tries again at the next tick.
            sink.Add(timer, "\tIf kd_ObjectSet(" + data + ") = False Then Exit Sub\r\n", 0, 0,
                     SUBEVENT_LAST, SUBEVENT_APPEND);
            // Must come before the index count is read, since the controls take their indexes here
            // and the count sizes the two arrays.
            RegisterControls(sink, entity);
            const int count = entity->GetRegCtrlIndexCount();
            // Visual Basic declares an array by its upper bound: 5 controls give 4, for elements 0
            // to 4. A grid or an entity without controls gets 0, a single element, so the array
            // still exists for the code that names it.
            const int upper = !entity->IsGrid() && count != 0 ? count - 1 : 0;
            sink.Global(this, "Dim b" + name + "UpdateFailed As Integer\r\n");
            sink.Global(this,
                        "Dim ax" + name + "_Ctrl(" + std::to_string(upper) + ") As Control\r\n");
            sink.Global(this,
                        "Dim ab" + name + "_Changed(" + std::to_string(upper) + ") As Integer\r\n");
            if (entity->GetParentCount() == 0) {
                // A top-level entity only stores its select text here; the repopulate procedure
                // assigns it as the record source later. A missing select text becomes an empty
                // Visual Basic string.
                sink.Add(load,
                         "\ts" + name + "_Select = " +
                             formbuilder::VbString(entity->GetSelectText() ? entity->GetSelectText()
                                                                           : "") +
                             "\r\n",
                         0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
            } else {
                if (!entity->IsGrid())
                    if (const unsigned status = entity->SetForeignKeys(); status != 0)
                        sink.Fail(static_cast<int>(status));
                // The WHERE is added to the select text before the text is read for the Load
                // event. The stored string therefore ends in an open WHERE, which needs a
                // condition behind it wherever it is used.
                if (entity->AddSelectText(" WHERE ") != 0) sink.Fail(1);
                // The condition 1=2 is false for every row, so the child's data control starts out
                // empty until its refresh supplies a real parent.
                sink.Add(
                    load,
                    "\ts" + name + "_Select = " + formbuilder::VbString(entity->GetSelectText()) +
                        "\r\n\t" + data + ".RecordSource = s" + name + "_Select & \" 1=2 \"\r\n",
                    0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
            }
            entity->CalcRow();
            if (entity->GetChildCount() > 0)
                if (const unsigned status = entity->RepopulateChildren(); status != 0)
                    sink.Fail(static_cast<int>(status));
            // Stops at the first entity that failed, before the repopulate procedure is built from
            // incomplete data.
            if (sink.Status() != 0) return sink.Status();
        }

        const std::string formName = m_pszFormName ? m_pszFormName : "";
        CEventDesc* repopulate = GetProcedure((formName + "_Repopulate").c_str());
        if (!repopulate) return 1;
        // The hourglass and the raised nNoRepos cover all entity blocks added to section 1;
        // section 2 undoes both. The counter is raised and lowered by one rather than set, so
        // nested use stays balanced.
        sink.Add(repopulate, "\tScreen.MousePointer = HOURGLASS\r\n\tnNoRepos = nNoRepos + 1\r\n",
                 0, 0, SUBEVENT_LAST, SUBEVENT_APPEND);
        // A copy is sorted, because the last pass still uses the original order. Rows 2, 1, 1 for
        // A, B, C give B, C, A.
        std::vector<CEntityDesc*> byRow = entities;
        // Parents before their children; equal rows keep the reading order. Sorted in place.
        for (size_t i = 1; i < byRow.size(); ++i)
            for (size_t j = i; j > 0 && byRow[j - 1]->GetRowNum() > byRow[j]->GetRowNum(); --j)
                std::swap(byRow[j - 1], byRow[j]);
        for (CEntityDesc* entity : byRow) {
            // A grid with its own visualizer writes its own repopulate code. A grid without one
            // falls through and is treated like any other entity.
            if (entity->IsGrid() && entity->GetGridVisualizer()) {
                if (entity->GetGridVisualizer()->RepopulateNode() != 0) sink.Fail(1);
                continue;
            }
            const std::string name = entity->GetEntityName();
            const std::string data = entity->GetDataCtrlName();
            std::string code;
            // A top-level entity loads from its stored select. A child is refreshed from its
            // parent's data control, which works only because the sort has put the parent's block
            // earlier in the procedure.
            if (entity->GetParentCount() == 0)
                code = "\t" + data + ".RecordSource = s" + name + "_Select\r\n\t" + data +
                       ".Refresh\r\n";
            else
                code = "\t" + name + "_DoRefresh " + RefreshParentData(entity) + "\r\n";
            code += "\t" + name + "_SetToScreen\r\n";
            sink.Add(repopulate, code, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
        }
        sink.Add(repopulate, "\tnNoRepos = nNoRepos - 1\r\n\tScreen.MousePointer = ARROW\r\n", 0, 2,
                 SUBEVENT_LAST, SUBEVENT_APPEND);

        // Runs after the first pass, which declared the arrays and flags that these procedures
        // name.
        for (CEntityDesc* entity : entities) {
            RepositionCode(sink, entity);
            ValidateCode(sink, entity);
            ScreenProcedures(sink, this, entity);
        }
        return sink.Status();
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
