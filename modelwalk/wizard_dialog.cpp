// The wizard dialog: its steps, their layout and lists, the moves between them, and OK and
// Cancel.
#include "modelwalk/wizard_dialog.h"

#include <initializer_list>

#include "modelwalk/layout_helpers.h"
#include "modelwalk/layout_item.h"
#include "modelwalk/list_helpers.h"
#include "modelwalk/modeller_connection.h"
#include "modelwalk/wizard_dialog_ids.h"
#include "modelwalk/wizard_module.h"
#include "modelwalk/wizard_result.h"
#include "modelwalk/wizard_step.h"
#include "platform/win/msgbox.h"
#include "platform/win/profile.h"

namespace {

// The name carries no path, so the Windows profile functions look for the file in the Windows
// directory, both when the setting is read and when it is written.
const char kProfileFile[] = "kadmo.ini";
const char kProfileSection[] = "VB Client";
const char kProfileKey[] = "Physical";
const COLORREF kArrowTransparent = RGB(255, 255, 255);

struct StepTexts {
    UINT title, description;
};
// Indexed by step number, so the rows must keep the order of the step enum: row 4 belongs to
// kConfigureEntities.
const StepTexts kStepTexts[CWizardDialog::kStepCount] = {{IDS_WIZ_STEP0_TITLE, IDS_WIZ_STEP0_TEXT},
                                                         {IDS_WIZ_STEP1_TITLE, IDS_WIZ_STEP1_TEXT},
                                                         {IDS_WIZ_STEP2_TITLE, IDS_WIZ_STEP2_TEXT},
                                                         {IDS_WIZ_STEP3_TITLE, IDS_WIZ_STEP3_TEXT},
                                                         {IDS_WIZ_STEP4_TITLE, IDS_WIZ_STEP4_TEXT}};

// The labels each step sets (0: the label keeps its text).
struct StepLabels {
    UINT top, left, right;
};
// Also indexed by step number. A 0 stands where the step's layout leaves that label out and
// ShowStep hides it: the top label in step 0, the right label in steps 2 and 4.
const StepLabels kStepLabels[CWizardDialog::kStepCount] = {
    {0, IDS_WIZ_AVAILABLE_ENTITIES, IDS_WIZ_SELECTED_ENTITIES},
    {IDS_WIZ_PARENT_ENTITIES, IDS_WIZ_AVAILABLE_CHILDREN, IDS_WIZ_SELECTED_CHILDREN},
    {IDS_WIZ_PAIRS, IDS_WIZ_SELECTED_RELATIONSHIP, 0},
    {IDS_WIZ_ENTITIES, IDS_WIZ_AVAILABLE_ATTRIBUTES, IDS_WIZ_SELECTED_ATTRIBUTES},
    {IDS_WIZ_ENTITIES, IDS_WIZ_DISPLAY_STYLE, 0}};

// The object of a list box's selection, or nullptr.
CObject* SelectedObject(const CListBox& list) {
    // With no selection GetCurSel gives LB_ERR, which is -1, so the negative test covers an empty
    // list too. The caller casts the result to the type that the current step puts in that list.
    const int selected = list.GetCurSel();
    return selected < 0 ? nullptr : static_cast<CObject*>(list.GetItemDataPtr(selected));
}

} // namespace

// A double click on a row does the same as the matching arrow button, and both lists share one
// selection handler because a selection there only affects which buttons are enabled.
BEGIN_MESSAGE_MAP(CWizardDialog, CDialog)
ON_BN_CLICKED(IDC_WIZ_BACK, OnBack)
ON_BN_CLICKED(IDC_WIZ_NEXT, OnNext)
ON_BN_CLICKED(IDC_WIZ_ADD, OnAdd)
ON_BN_CLICKED(IDC_WIZ_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_WIZ_ADD_ALL, OnAddAll)
ON_BN_CLICKED(IDC_WIZ_REMOVE_ALL, OnRemoveAll)
ON_BN_CLICKED(IDC_WIZ_PHYSICAL, OnPhysicalNames)
ON_LBN_SELCHANGE(IDC_WIZ_AVAILABLE, OnListSelChange)
ON_LBN_SELCHANGE(IDC_WIZ_SELECTED, OnListSelChange)
ON_LBN_DBLCLK(IDC_WIZ_AVAILABLE, OnAdd)
ON_LBN_DBLCLK(IDC_WIZ_SELECTED, OnRemove)
ON_LBN_SELCHANGE(IDC_WIZ_TOP_LIST, OnTopListSelChange)
ON_LBN_SETFOCUS(IDC_WIZ_TOP_LIST, OnTopListSetFocus)
ON_CBN_SELCHANGE(IDC_WIZ_DIAGRAMS, OnDiagramSelChange)
ON_CBN_SELCHANGE(IDC_WIZ_RELATIONSHIPS, OnRelationshipSelChange)
ON_CBN_SELCHANGE(IDC_WIZ_STYLES, OnStyleSelChange)
END_MESSAGE_MAP()

CWizardDialog::CWizardDialog(int clientFlag, CWnd* pParent)
    : CDialog(IDD_FORM_WIZARD, pParent), m_nClientFlag(clientFlag),
      m_pResult(new CWizardResult(clientFlag)) {
    for (int step = 0; step < kStepCount; ++step)
        m_steps[step] = new CWizardStep(kStepTexts[step].title, kStepTexts[step].description);
    // Until the dialog has initialised.
    BeginWaitCursor();
    // Records that one BeginWaitCursor is outstanding. OnInitDialog ends it and clears the flag;
    // if the dialog is deleted before that, the destructor ends it, so the calls stay paired.
    m_bWaitCursor = TRUE;
}

CWizardDialog::~CWizardDialog() {
    if (m_bWaitCursor) EndWaitCursor();
    delete m_pResult;
    // CObArray does not delete what its pointers refer to. The same layout item sits in several
    // steps' lists, so the items are deleted once, through m_items.
    for (int i = 0; i < m_items.GetSize(); ++i)
        delete m_items.GetAt(i);
    for (CWizardStep* step : m_steps)
        delete step;
    for (int i = 0; i < m_diagrams.GetSize(); ++i)
        delete m_diagrams.GetAt(i);
}

// The first pass, made by CDialog::OnInitDialog, attaches the control members to their windows.
// Later passes come from UpdateData(TRUE) in SaveStep and copy the controls' state into the data
// members.
void CWizardDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIZ_AVAILABLE, m_available);
    DDX_Control(pDX, IDC_WIZ_SELECTED, m_selected);
    DDX_Control(pDX, IDC_WIZ_TOP_LIST, m_topList);
    DDX_Control(pDX, IDC_WIZ_DIAGRAMS, m_diagramBox);
    DDX_Control(pDX, IDC_WIZ_RELATIONSHIPS, m_relationshipBox);
    DDX_Control(pDX, IDC_WIZ_STYLES, m_styleBox);
    DDX_Control(pDX, IDC_WIZ_ADD, m_add);
    DDX_Control(pDX, IDC_WIZ_REMOVE, m_remove);
    DDX_Control(pDX, IDC_WIZ_ADD_ALL, m_addAll);
    DDX_Control(pDX, IDC_WIZ_REMOVE_ALL, m_removeAll);
    DDX_Control(pDX, IDC_WIZ_FRAME, m_frame);
    DDX_Control(pDX, IDC_WIZ_TITLE, m_title);
    DDX_Control(pDX, IDC_WIZ_DESCRIPTION, m_description);
    DDX_Control(pDX, IDC_WIZ_DIAGRAM_LABEL, m_diagramLabel);
    DDX_Control(pDX, IDC_WIZ_TOP_LABEL, m_topLabel);
    DDX_Control(pDX, IDC_WIZ_LEFT_LABEL, m_leftLabel);
    DDX_Control(pDX, IDC_WIZ_RIGHT_LABEL, m_rightLabel);
    DDX_Control(pDX, IDC_WIZ_VISIBLE, m_visibleBox);
    DDX_Control(pDX, IDC_WIZ_PHYSICAL, m_physicalBox);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_WIZ_BACK, m_back);
    DDX_Control(pDX, IDC_WIZ_NEXT, m_next);
    DDX_Text(pDX, IDC_WIZ_DESCRIPTION, m_strDescription);
    DDX_CBString(pDX, IDC_WIZ_DIAGRAMS, m_strDiagram);
    DDX_CBString(pDX, IDC_WIZ_RELATIONSHIPS, m_strRelationship);
    DDX_Text(pDX, IDC_WIZ_TITLE, m_strTitle);
    DDX_CBString(pDX, IDC_WIZ_STYLES, m_strStyle);
    // SaveStep copies this value into the selected instance in the last step, so it must be
    // exchanged before the instance is written.
    DDX_Check(pDX, IDC_WIZ_VISIBLE, m_nVisible);
    DDX_Check(pDX, IDC_WIZ_PHYSICAL, m_nPhysical);
}

// ---- Initialisation ----------------------------------------------------------------------------

BOOL CWizardDialog::OnInitDialog() {
    // The base call runs the data exchange that attaches the controls. The code below uses those
    // members, so it has to come after.
    CDialog::OnInitDialog();
    m_add.LoadBitmaps(IDB_WIZ_ADD, kArrowTransparent);
    m_remove.LoadBitmaps(IDB_WIZ_REMOVE, kArrowTransparent);
    m_addAll.LoadBitmaps(IDB_WIZ_ADD_ALL, kArrowTransparent);
    m_removeAll.LoadBitmaps(IDB_WIZ_REMOVE_ALL, kArrowTransparent);
    // ShowStep at the end needs all of this done: the diagram box filled so that its first row can
    // be selected, the layout items made, and the name setting in force before the first diagram's
    // entities are loaded.
    ReadDiagrams();
    MakeLayout();
    // A missing file or key gives the default 1, and a nonzero number counts as on: 0 gives 0,
    // while 1 or 5 gives 1.
    m_nPhysical = GetPrivateProfileIntA(kProfileSection, kProfileKey, 1, kProfileFile) != 0 ? 1 : 0;
    Wizard().showPhysicalNames = m_nPhysical;
    // The base call has already carried the old value of m_nPhysical to the check box, so the
    // value just read must be set by hand.
    m_physicalBox.SetCheck(m_nPhysical ? BST_CHECKED : BST_UNCHECKED);
    ShowStep(kSelectEntities);
    if (m_bWaitCursor) {
        EndWaitCursor();
        m_bWaitCursor = FALSE;
    }
    return TRUE;
}

// Can be run again: the old diagram objects are deleted and the box emptied before the reader
// starts over. The box rows hold plain pointers to the objects that m_diagrams owns.
void CWizardDialog::ReadDiagrams() {
    for (int i = 0; i < m_diagrams.GetSize(); ++i)
        delete m_diagrams.GetAt(i);
    m_diagrams.RemoveAll();
    m_diagramBox.ResetContent();
    m_diagramReader.Start();
    CHNPropertySet* set = nullptr;
    // Next returns 0 for as long as it delivers a property set; another value ends the walk.
    while (m_diagramReader.Next(&set) == 0) {
        auto* diagram = new CWizardDiagram(m_diagramReader, set);
        m_diagrams.Add(diagram);
        // AddString returns the row where the text landed, which in a sorted box need not be the
        // last, so the pointer is attached to that row. A negative result is an error and leaves
        // the diagram without a row.
        const int index = m_diagramBox.AddString(diagram->Name());
        if (index >= 0) m_diagramBox.SetItemDataPtr(index, diagram);
    }
}

// Makes the layout items once, from the controls' current sizes, and hands each step the ones it
// uses. An item ties a control to a corner of a reference control with an x and y offset; nothing
// moves until ShowStep applies the items.
void CWizardDialog::MakeLayout() {
    // The arrows sit beside the middle of the left list: ">" ends 5 pixels above it.
    const int addY = GetWindowHeight(&m_available) / 2 - GetWindowHeight(&m_add) - 5;
    const auto item = [this](CWnd* control, CWnd* reference, int corner, int x, int y) {
        auto* made = new CWizardLayoutItem(control, reference, corner, x, y);
        m_items.Add(made);
        return made;
    };
    CWizardLayoutItem* a = item(&m_available, &m_leftLabel, kBottomLeft, 0, 5);
    CWizardLayoutItem* b = item(&m_add, &m_available, kTopRight, 10, addY);
    // Five pixels below the add button is the list's middle. For a list 200 high and a button 24
    // high, addY is 100 - 24 - 5 = 71, so the add button spans 71 to 95 and this one starts at
    // 100.
    CWizardLayoutItem* c = item(&m_remove, &m_add, kBottomLeft, 0, 5);
    CWizardLayoutItem* d = item(&m_addAll, &m_add, kTopLeft, 0, -29);
    CWizardLayoutItem* e = item(&m_removeAll, &m_remove, kBottomLeft, 0, 5);
    // Only the y offset refers to the left label, which lines up the tops of the two labels;
    // kKeepCoordinate takes the place of an x offset.
    CWizardLayoutItem* f = item(&m_rightLabel, &m_leftLabel, kTopLeft, kKeepCoordinate, 0);
    CWizardLayoutItem* g = item(&m_selected, &m_rightLabel, kBottomLeft, 0, 5);
    CWizardLayoutItem* h = item(&m_topLabel, nullptr, kTopLeft, 10, 10);
    CWizardLayoutItem* i = item(&m_topList, &m_topLabel, kBottomLeft, 0, 5);
    CWizardLayoutItem* j = item(&m_leftLabel, &m_topList, kBottomLeft, 0, 10);
    CWizardLayoutItem* k = item(&m_frame, &m_selected, kTopRight, 10, -6);
    CWizardLayoutItem* l = item(&m_title, &m_frame, kTopLeft, 5, 0);
    CWizardLayoutItem* m = item(&m_description, &m_frame, kTopLeft, 5, 20);
    CWizardLayoutItem* n = item(&m_physicalBox, &m_available, kBottomLeft, 0, 10);
    CWizardLayoutItem* o = item(&m_diagramLabel, nullptr, kTopLeft, 10, 10);
    CWizardLayoutItem* p = item(&m_diagramBox, &m_diagramLabel, kBottomLeft, 0, 5);
    // The left label has three items, this one and two under the top list with gaps of 10 and 20.
    // A step must list only one of them, or the later one would override the earlier.
    CWizardLayoutItem* q = item(&m_leftLabel, &m_diagramBox, kBottomLeft, 0, 35);
    CWizardLayoutItem* r = item(&m_relationshipBox, &m_leftLabel, kBottomLeft, 0, 5);
    CWizardLayoutItem* s = item(&m_leftLabel, &m_topList, kBottomLeft, 0, 20);
    CWizardLayoutItem* t = item(&m_styleBox, &m_leftLabel, kTopRight, 0, 0);
    CWizardLayoutItem* u = item(&m_visibleBox, &m_leftLabel, kBottomLeft, 0, 15);

    // The order in each row is the order of placing, so a reference control must come before the
    // controls that hang on it: label, list, add button, remove button. Steps 2 and 4 place the
    // frame beside m_selected without listing that control; they rely on the position it got in an
    // earlier step, and step 0 is shown first.
    const std::initializer_list<CWizardLayoutItem*> steps[kStepCount] = {
        {o, p, q, a, b, c, f, g, k, l, m, n},
        {h, i, j, a, b, c, f, g, k, l, m, n},
        {h, i, j, r, k, l, m, n},
        {h, i, j, a, b, d, c, e, f, g, k, l, m, n},
        {h, i, s, t, u, k, l, m}};
    for (int step = 0; step < kStepCount; ++step)
        for (CWizardLayoutItem* made : steps[step])
            m_steps[step]->Items().Add(made);
}

// ---- Showing a step ----------------------------------------------------------------------------

void CWizardDialog::ShowStep(int step) {
    CWizardStep* shown = m_steps[step];
    // Painting stays off until the matching TRUE below, so that the user does not see lists and
    // controls change one by one. A return between the two would leave the dialog unpainted.
    SendMessage(WM_SETREDRAW, FALSE);
    FillStepLists(step);

    m_title.SetWindowText(WizardString(shown->TitleId()));
    m_description.SetWindowText(WizardString(shown->DescriptionId()));
    FitLabelToText(&m_title);

    // The labels take their texts before the items are applied, so that a control placed beside
    // a label (the style box) sees the label's new width.
    const StepLabels& labels = kStepLabels[step];
    if (labels.top) m_topLabel.SetWindowText(WizardString(labels.top));
    if (labels.left) m_leftLabel.SetWindowText(WizardString(labels.left));
    if (labels.right) m_rightLabel.SetWindowText(WizardString(labels.right));
    FitLabelToText(&m_leftLabel);

    // Controls of other steps' items that this step does not use go; this step's are placed.
    CObArray& items = shown->Items();
    // The test compares controls, not items. The left label has several items, and those that
    // belong to other steps must not hide it while this step shows it through its own.
    for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* other = static_cast<CWizardLayoutItem*>(m_items.GetAt(i));
        bool used = false;
        for (int k = 0; k < items.GetSize() && !used; ++k)
            used = static_cast<CWizardLayoutItem*>(items.GetAt(k))->Control() == other->Control();
        if (!used) other->Hide();
    }
    CPtrArray controls;
    for (int k = 0; k < items.GetSize(); ++k) {
        auto* placed = static_cast<CWizardLayoutItem*>(items.GetAt(k));
        // Applied in list order, because an item reads the position its reference control has at
        // this moment.
        placed->Apply();
        placed->Show();
        controls.Add(placed->Control());
    }

    // Must follow FillStepLists, since the button states depend on the rows and selections of the
    // lists.
    UpdateButtons();
    SendMessage(WM_SETREDRAW, TRUE);
    // These four buttons have no layout item, so they are added here for the dialog's size to take
    // them into account.
    for (CWnd* button : {static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel),
                         static_cast<CWnd*>(&m_back), static_cast<CWnd*>(&m_next)})
        controls.Add(button);
    FitParentToChildren(this, controls);
    // Turning redraw back on does not paint what changed in between, so the dialog and its child
    // windows are invalidated and painted at once.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The step passed in must equal m_nStep: OnTopListSelChange and UpdateButtons, which are called
// from here, go by the member and not by the parameter.
void CWizardDialog::FillStepLists(int step) {
    CWizardItemList list;
    switch (step) {
    case kSelectEntities:
        m_diagramBox.SetCurSel(0);
        // m_entityItems is what LoadEntities kept, so coming back to this step needs no new walk
        // through the model. On the first showing it is still empty, and ChooseDiagram below loads
        // it.
        m_entityItems.FillListBox(&m_available);
        m_pResult->Instances().FillItemList(&list);
        list.FillListBox(&m_selected);
        // The name setting can be changed only in this step, because changing it clears the
        // result; the other steps that show the box disable it.
        m_physicalBox.EnableWindow(TRUE);
        ChooseDiagram();
        break;
    case kDeclareRelationships: {
        // Both lists are emptied first because OnTopListSelChange leaves them alone when the top
        // list has no selection, and rows of the previous step would remain.
        m_available.ResetContent();
        m_selected.ResetContent();
        // The instances that are the parent of a relationship to one of the instances' entities.
        const CObArray& instances = m_pResult->Instances().Instances();
        for (int i = 0; i < instances.GetSize(); ++i) {
            auto* parent = static_cast<CWizardEntity*>(instances.GetAt(i));
            // The inner loop also pairs an instance with itself, so an entity related to itself
            // can count as its own parent. The break lists a parent once, however many children
            // match.
            for (int k = 0; k < instances.GetSize(); ++k) {
                auto* child = static_cast<CWizardEntity*>(instances.GetAt(k));
                if (parent->ModelEntity()->HasChildRelationship(child->ModelEntity())) {
                    list.Add(parent, parent->Name());
                    break;
                }
            }
        }
        list.FillListBox(&m_topList);
        // SetCurSel sends no selection notification, so the handler is called directly to fill the
        // controls that depend on the top list. On an empty list nothing gets selected and the
        // handler returns early.
        m_topList.SetCurSel(0);
        OnTopListSelChange();
        m_physicalBox.EnableWindow(FALSE);
        break;
    }
    case kSelectRelationship: {
        m_relationshipBox.ResetContent();
        CObArray& ambiguous = m_pResult->AmbiguousLinks();
        m_pResult->Instances().GetAmbiguousLinks(ambiguous);
        for (int i = 0; i < ambiguous.GetSize(); ++i)
            list.Add(ambiguous.GetAt(i), static_cast<CWizardLink*>(ambiguous.GetAt(i))->Name());
        list.FillListBox(&m_topList);
        m_topList.SetCurSel(0);
        OnTopListSelChange();
        m_physicalBox.EnableWindow(FALSE);
        break;
    }
    case kSelectAttributes:
        m_available.ResetContent();
        m_selected.ResetContent();
        m_pResult->Instances().FillItemList(&list);
        list.FillListBox(&m_topList);
        m_topList.SetCurSel(0);
        OnTopListSelChange();
        m_physicalBox.EnableWindow(FALSE);
        break;
    case kConfigureEntities: {
        m_pResult->Instances().FillItemList(&list);
        list.FillListBox(&m_topList);
        m_topList.SetCurSel(0);
        OnTopListSelChange();
        m_styleBox.ResetContent();
        const CObArray& styles = m_pResult->DisplayStyles();
        for (int i = 0; i < styles.GetSize(); ++i) {
            auto* style = static_cast<CWizardDisplayStyle*>(styles.GetAt(i));
            const int index = m_styleBox.AddString(style->DisplayText());
            if (index >= 0) m_styleBox.SetItemDataPtr(index, style);
        }
        // OnTopListSelChange above ran before the style box was refilled, and the refill drops the
        // selection, so the instance's style has to be selected again.
        ShowInstanceStyle(static_cast<CWizardEntity*>(TopSelection()));
        break;
    }
    default:
        break;
    }
}

void CWizardDialog::ShowInstanceStyle(CWizardEntity* instance) {
    // Cleared first, so that without an instance the controls show no style and an unchecked box
    // instead of the previous instance's values.
    m_styleBox.SetCurSel(-1);
    m_visibleBox.SetCheck(BST_UNCHECKED);
    if (!instance) return;
    SelectComboItemByData(&m_styleBox, instance->m_pStyle);
    m_visibleBox.SetCheck(instance->m_nVisible ? BST_CHECKED : BST_UNCHECKED);
}

CObject* CWizardDialog::TopSelection() const {
    return SelectedObject(m_topList);
}

// Derives the button states from the step, the lists and the result, so it has to be called after
// a change to one of these.
void CWizardDialog::UpdateButtons() {
    const int step = m_nStep;
    m_ok.EnableWindow(step == kSelectAttributes || step == kConfigureEntities);
    // Next is on for steps 0 to 3, with two conditions: step 0 needs at least one chosen instance,
    // and step 2 needs a relationship for each ambiguous pair.
    BOOL next = step <= kSelectAttributes;
    if (step == kSelectEntities) next = next && m_selected.GetCount() > 0;
    if (step == kSelectRelationship)
        next = next && m_pResult->Instances().CountUnresolvedLinks() == 0;
    m_next.EnableWindow(next);
    m_back.EnableWindow(step >= kDeclareRelationships);
    // The arrows need a selected row, not just a filled list; the "all" arrows below need only a
    // row, and they belong to the layout of the attribute step alone.
    m_add.EnableWindow(m_available.GetCurSel() >= 0);
    m_remove.EnableWindow(m_selected.GetCurSel() >= 0);
    if (step == kSelectAttributes) {
        m_addAll.EnableWindow(m_available.GetCount() > 0);
        m_removeAll.EnableWindow(m_selected.GetCount() > 0);
    }
    if (step == kConfigureEntities) {
        const BOOL selected = m_topList.GetCurSel() >= 0;
        m_styleBox.EnableWindow(selected);
        m_visibleBox.EnableWindow(selected);
    }
}

// ---- Moving between steps ----------------------------------------------------------------------

void CWizardDialog::SaveStep() {
    UpdateData(TRUE);
    // Steps 0 to 2 write to the result as the user acts, so there is nothing left to store for
    // them.
    if (m_nStep != kSelectAttributes && m_nStep != kConfigureEntities) return;
    // The controls are stored under the instance that is selected now, so this must run before the
    // top list's selection or the step changes.
    auto* instance = static_cast<CWizardEntity*>(TopSelection());
    if (!instance) return;
    if (m_nStep == kSelectAttributes) {
        CWizardItemList chosen;
        chosen.ReadListBox(&m_selected);
        instance->SetChosenAttributes(chosen);
    } else if (m_nStep == kConfigureEntities) {
        const int style = m_styleBox.GetCurSel();
        // With no style selected the instance keeps the style it has.
        if (style >= 0)
            instance->m_pStyle =
                static_cast<CWizardDisplayStyle*>(m_styleBox.GetItemDataPtr(style));
        instance->m_nVisible = m_nVisible;
    }
}

void CWizardDialog::OnNext() {
    CWaitCursor wait;
    // Runs on until a step that is to be shown. With no relationship between the chosen entities,
    // step 0 goes to 1, which is marked as skipped, then to 2, skipped because 1 was, and stops at
    // 3. In the last step the number stays and the loop ends at once.
    for (;;) {
        SaveStep();
        if (m_nStep != kConfigureEntities) ++m_nStep;
        if (m_nStep == kDeclareRelationships) {
            // The relationships are read again only after the selection changed; otherwise the
            // skip mark from the previous pass still holds.
            if (m_bSelectionChanged) {
                m_pResult->LoadRelationships();
                CDWordArray ids;
                m_pResult->GetInstanceEntityIds(ids);
                m_steps[kDeclareRelationships]->m_bSkip = !m_pResult->Relationships().JoinsAny(ids);
            }
            if (!m_steps[kDeclareRelationships]->m_bSkip) break;
        } else if (m_nStep == kSelectRelationship) {
            CObArray ambiguous;
            m_pResult->Instances().GetAmbiguousLinks(ambiguous);
            // Links are declared in step 1, so when that was skipped there is no pair to settle
            // here. The mark is stored in both cases because OnBack relies on it.
            if (!m_steps[kDeclareRelationships]->m_bSkip && ambiguous.GetSize() > 0) {
                m_steps[kSelectRelationship]->m_bSkip = FALSE;
                break;
            }
            m_steps[kSelectRelationship]->m_bSkip = TRUE;
        } else {
            break;
        }
    }
    ShowStep(m_nStep);
    m_bSelectionChanged = FALSE;
}

void CWizardDialog::OnBack() {
    CWaitCursor wait;
    // Goes back at least one step, then on over the steps that OnNext marked: with 1 and 2
    // skipped, Back from 3 lands on 0. The dialog sets marks only on steps 1 and 2, so step 0 ends
    // the loop.
    do {
        SaveStep();
        if (m_nStep != kSelectEntities) --m_nStep;
    } while (m_steps[m_nStep]->m_bSkip);
    ShowStep(m_nStep);
    m_bSelectionChanged = FALSE;
}

// ---- The lists ---------------------------------------------------------------------------------

void CWizardDialog::OnAdd() {
    m_bChangesMade = TRUE;
    // Makes OnNext read the relationships again when it next enters step 1.
    m_bSelectionChanged = TRUE;
    switch (m_nStep) {
    case kSelectEntities: {
        auto* entity = static_cast<CWizardModelEntity*>(SelectedObject(m_available));
        if (!entity) break;
        // The entity stays available: it may be put on the form again.
        if (CWizardEntity* instance = m_pResult->AddInstance(entity)) {
            // The row shows the instance's name and points to the instance, not to the model
            // entity, so two instances of one entity are two separate rows.
            const int index = m_selected.AddString(instance->Name());
            if (index >= 0) m_selected.SetItemDataPtr(index, instance);
        }
        break;
    }
    case kDeclareRelationships: {
        auto* parent = static_cast<CWizardEntity*>(TopSelection());
        auto* child = static_cast<CWizardEntity*>(SelectedObject(m_available));
        if (!parent || !child) break;
        parent->AddLink(child, m_pResult->Relationships());
        // The destination comes first and the source second. The child was fetched before the
        // move, which takes its row out of the available list.
        MoveSelectedItem(&m_selected, &m_available);
        break;
    }
    case kSelectAttributes:
        // Only the rows move here; the instance receives its attributes when SaveStep reads the
        // selected list.
        MoveSelectedItem(&m_selected, &m_available);
        break;
    default:
        break;
    }
    UpdateButtons();
}

void CWizardDialog::OnRemove() {
    m_bSelectionChanged = TRUE;
    switch (m_nStep) {
    case kSelectEntities: {
        auto* instance = static_cast<CWizardEntity*>(SelectedObject(m_selected));
        if (!instance) break;
        // The pointer was fetched above because it cannot be read from the list once the row is
        // gone. The row goes first, so the list does not refer to an instance already taken out of
        // the result.
        DeleteSelectedItem(&m_selected);
        m_pResult->Instances().RemoveInstance(instance);
        break;
    }
    case kDeclareRelationships: {
        auto* parent = static_cast<CWizardEntity*>(TopSelection());
        auto* child = static_cast<CWizardEntity*>(SelectedObject(m_selected));
        if (!parent || !child) break;
        parent->RemoveLinksTo(child);
        MoveSelectedItem(&m_available, &m_selected);
        break;
    }
    case kSelectAttributes:
        MoveSelectedItem(&m_available, &m_selected);
        break;
    default:
        break;
    }
    UpdateButtons();
}

void CWizardDialog::OnAddAll() {
    if (m_nStep != kSelectAttributes) return;
    MoveAllItems(&m_selected, &m_available);
    UpdateButtons();
}

void CWizardDialog::OnRemoveAll() {
    if (m_nStep != kSelectAttributes) return;
    MoveAllItems(&m_available, &m_selected);
    UpdateButtons();
}

void CWizardDialog::OnListSelChange() {
    UpdateButtons();
}

// The list takes the focus before a click changes its selection, so the edits are still stored
// under the old instance. Editing moves the focus to another control, and the way back to the list
// leads through here.
void CWizardDialog::OnTopListSetFocus() {
    SaveStep();
}

void CWizardDialog::OnTopListSelChange() {
    CWaitCursor wait;
    CObject* selected = TopSelection();
    // With nothing selected, only the last step has controls to reset; the buttons are refreshed
    // in either case.
    if (!selected) {
        if (m_nStep == kConfigureEntities) ShowInstanceStyle(nullptr);
        UpdateButtons();
        return;
    }
    CWizardItemList list;
    switch (m_nStep) {
    case kDeclareRelationships: {
        auto* parent = static_cast<CWizardEntity*>(selected);
        m_pResult->Instances().GetAvailableChildren(&list, parent);
        list.FillListBox(&m_available);
        parent->FillChildItems(&list);
        list.FillListBox(&m_selected);
        break;
    }
    case kSelectRelationship: {
        auto* link = static_cast<CWizardLink*>(selected);
        CObArray candidates;
        m_pResult->Relationships().GetCandidates(link->Parent(), link->Child(), candidates);
        m_relationshipBox.ResetContent();
        for (int i = 0; i < candidates.GetSize(); ++i) {
            auto* relationship = static_cast<CWizardRelationship*>(candidates.GetAt(i));
            const int index = m_relationshipBox.AddString(relationship->Name());
            if (index >= 0) m_relationshipBox.SetItemDataPtr(index, relationship);
        }
        // A pair that already has its relationship shows it. Otherwise the box takes the focus and
        // drops open, since Next stays off until a choice is made.
        if (link->Relationship()) {
            SelectComboItemByData(&m_relationshipBox, link->Relationship());
        } else {
            m_relationshipBox.SetFocus();
            m_relationshipBox.ShowDropDown(TRUE);
        }
        break;
    }
    case kSelectAttributes: {
        auto* instance = static_cast<CWizardEntity*>(selected);
        CWizardItemList chosen;
        instance->FillChosenItems(&chosen);
        chosen.FillListBox(&m_selected);
        instance->ModelEntity()->FillAttributeItems(&list);
        // The available list is the entity's attributes without the chosen ones: with A, B, C and
        // D in the model and B and D chosen, it shows A and C.
        list.RemoveObjectsOf(chosen);
        list.FillListBox(&m_available);
        break;
    }
    case kConfigureEntities:
        ShowInstanceStyle(static_cast<CWizardEntity*>(selected));
        break;
    default:
        break;
    }
    UpdateButtons();
}

void CWizardDialog::OnRelationshipSelChange() {
    auto* link = static_cast<CWizardLink*>(TopSelection());
    const int selected = m_relationshipBox.GetCurSel();
    if (m_nStep != kSelectRelationship || !link || selected < 0) return;
    link->SetRelationship(
        static_cast<CWizardRelationship*>(m_relationshipBox.GetItemDataPtr(selected)));
    // The row is rewritten with the link's name as it reads after the change. UpdateButtons then
    // enables Next if this was the last unsettled pair.
    ReplaceListItem(&m_topList, m_topList.GetCurSel(), link, link->Name());
    UpdateButtons();
}

void CWizardDialog::OnStyleSelChange() {
    // The style is taken when the step is saved.
}

// ---- Diagram and name setting ------------------------------------------------------------------

BOOL CWizardDialog::AskToDiscard(UINT nIDPrompt) {
    ::MessageBeep(MB_ICONQUESTION);
    CString caption;
    GetWindowText(caption);
    return MessageBox(WizardString(nIDPrompt), caption,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CWizardDialog::OnDiagramSelChange() {
    ChooseDiagram();
}

void CWizardDialog::ChooseDiagram() {
    CWaitCursor wait;
    const int selected = m_diagramBox.GetCurSel();
    if (selected < 0) return;
    m_nSelectedDiagram = selected;
    auto* diagram = static_cast<CWizardDiagram*>(m_diagramBox.GetItemDataPtr(selected));
    // Choosing the diagram that is already loaded changes nothing, so the instances made from it
    // survive a return to step 0.
    if (!diagram || diagram->Reference() == m_nLoadedDiagram) return;
    if (m_bChangesMade) {
        const BOOL discard = AskToDiscard(IDS_WIZ_DISCARD_FOR_DIAGRAM);
        // The message box replaced the wait cursor, and the loading below may take time.
        wait.Restore();
        if (!discard) {
            // A refusal puts the box back on the last accepted row, or on row 0 if none was
            // accepted yet. SetCurSel sends no notification, so this does not call the method
            // again.
            m_nSelectedDiagram = m_nAcceptedDiagram >= 0 ? m_nAcceptedDiagram : 0;
            m_diagramBox.SetCurSel(m_nSelectedDiagram);
            return;
        }
        m_bChangesMade = FALSE;
    }
    m_nAcceptedDiagram = selected;
    m_currentDiagramName = diagram->Name();
    m_nCurrentDiagram = diagram->Reference();
    // The old diagram's choices are cleared before the new entities are loaded. The loaded diagram
    // is recorded only afterwards, so m_nLoadedDiagram names the one whose entities are in the
    // list.
    m_pResult->Clear();
    LoadEntities(m_nCurrentDiagram);
    m_loadedDiagramName = m_currentDiagramName;
    m_nLoadedDiagram = m_nCurrentDiagram;
}

void CWizardDialog::LoadEntities(LONG diagram) {
    m_pResult->Entities().Load(diagram);
    m_pResult->Entities().FillItemList(&m_entityItems);
    // Sorted in the kept list and not just in the list box, so step 0 shows the same order when it
    // is filled again.
    m_entityItems.SortByText();
    m_entityItems.FillListBox(&m_available);
    // These rows pointed to instances of the result, which the caller has cleared. With the list
    // empty, UpdateButtons turns Next off.
    m_selected.ResetContent();
    UpdateButtons();
}

void CWizardDialog::OnPhysicalNames() {
    if (m_bChangesMade) {
        if (!AskToDiscard(IDS_WIZ_DISCARD_FOR_NAMES)) {
            // The check box already shows the new state when the click arrives, so a refusal sets
            // it back from the setting still in force.
            m_physicalBox.SetCheck(Wizard().showPhysicalNames ? BST_CHECKED : BST_UNCHECKED);
            return;
        }
        m_bChangesMade = FALSE;
    }
    m_nPhysical = m_physicalBox.GetCheck() == BST_CHECKED ? 1 : 0;
    // Set before the reload, so that the entities are listed under the new setting. The diagram
    // stays the same, but the choices made from it are gone.
    Wizard().showPhysicalNames = m_nPhysical;
    m_pResult->Clear();
    LoadEntities(m_nLoadedDiagram);
}

// ---- OK and Cancel -----------------------------------------------------------------------------

void CWizardDialog::WriteSetting() {
    CString value;
    // The profile function writes text, so the setting is stored as "0" or "1", which OnInitDialog
    // reads back as a number.
    value.Format("%d", Wizard().showPhysicalNames ? 1 : 0);
    WritePrivateProfileStringA(kProfileSection, kProfileKey, value, kProfileFile);
}

void CWizardDialog::OnOK() {
    CWaitCursor wait;
    // Stores the attributes or style still only in the controls, so that Build sees them. It also
    // does the data exchange, and the handler ends the dialog itself instead of calling the base
    // class.
    SaveStep();
    WriteSetting();
    m_pResult->Build();
    // Closed only after the result is built, because an entity's attributes are read from the
    // model on first need.
    modelwalk::DisconnectFromModeller();
    EndDialog(IDOK);
}

void CWizardDialog::OnCancel() {
    // Written before the question, so the name setting is kept even if the user answers No and the
    // dialog stays open.
    WriteSetting();
    if (m_bChangesMade && !AskToDiscard(IDS_WIZ_DISCARD_CHANGES)) return;
    modelwalk::DisconnectFromModeller();
    EndDialog(IDCANCEL);
}
