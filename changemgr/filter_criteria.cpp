// The five criteria of the review window's find.
#include "changemgr/filter_criteria.h"

#include <algorithm>
#include <cstring>

#include "changemgr/display_item.h"
#include "changemgr/module_state.h"
#include "changemgr/resource_ids.h"
#include "objmodel/qvapi.h"

// --- The base
// -------------------------------------------------------------------------------------
CFilterCriterion::~CFilterCriterion() = default;
// The base gathering steps do nothing, so a criterion whose offer doesn't come from the scripts,
// such as operation kinds or subject areas, can leave them alone.
void CFilterCriterion::BeginGathering() {}
void CFilterCriterion::Gather(HQVITEM) {}
void CFilterCriterion::EndGathering() {}

// Copies the whole choice, so the criterion doesn't depend on the page's struct afterwards.
// CObjectCriterion extends this to work out the chained objects as well.
void CFilterCriterion::TakeChoices(const CFilterChoice& choice) {
    m_choice = choice;
}

BOOL CFilterCriterion::IsSet() const {
    return m_choice.values.empty() ? FALSE : TRUE;
}

// Builds the head followed by the value texts joined with the localized "or"; two chosen values A
// and B give head, "A or B". The text is replaced, not appended to, and stays untouched when
// nothing is chosen. IsSet, ChosenCount and ValueText are virtual, which lets CPropertyCriterion
// reuse this loop although its choices lie in names instead of values.
BOOL CFilterCriterion::Describe(CString& text) const {
    if (!IsSet()) return FALSE;
    text = LoadLibraryString(HeadId(m_choice.negate));
    const CString separator = " " + LoadLibraryString(IDS_CM_OR) + " ";
    for (size_t i = 0; i < ChosenCount(); ++i) {
        if (i) text += separator;
        text += ValueText(i);
    }
    return TRUE;
}

// Passing is the default, so a criterion that says nothing about objects doesn't narrow the object
// page.
BOOL CFilterCriterion::PassesObject(HQVOBJ, const CFilterChoice&) const {
    return TRUE;
}

// --- Operation kinds
// ------------------------------------------------------------------------------
const int kOperationKindOrder[8] = {kKindExecutable, kKindCancelled, kKindCreate,
                                    kKindUpdate,     kKindDelete,    kKindGraphical,
                                    kKindProhibited, kKindModified};

// An unknown code gives an empty string instead of failing.
CString OperationKindName(int kind) {
    switch (kind) {
    case kKindExecutable:
        return LoadLibraryString(IDS_CM_KIND_EXECUTABLE);
    case kKindCancelled:
        return LoadLibraryString(IDS_CM_KIND_CANCELLED);
    case kKindCreate:
        return LoadLibraryString(IDS_CM_CREATE);
    case kKindUpdate:
        return LoadLibraryString(IDS_CM_UPDATE);
    case kKindDelete:
        return LoadLibraryString(IDS_CM_DELETE);
    case kKindProhibited:
        return LoadLibraryString(IDS_CM_KIND_PROHIBITED);
    case kKindGraphical:
        return LoadLibraryString(IDS_CM_KIND_GRAPHICAL);
    case kKindModified:
        return LoadLibraryString(IDS_CM_KIND_MODIFIED);
    default:
        return CString();
    }
}

// Kinds overlap, because status, operation, graphical and edited are separate questions: one item
// can be executable, an update and modified at once.
BOOL OperationIsOfKind(int kind, BOOL listRequiresPairing, HQVITEM item) {
    switch (kind) {
    case kKindExecutable:
        // The status counts here only when the list requires pairing. Without that requirement any
        // item passes as executable, so a cancelled one then matches both this kind and
        // kKindCancelled.
        return ItemStatusOf(item) == kStatusExecutable || !listRequiresPairing;
    case kKindCancelled:
        return ItemStatusOf(item) == kStatusCancelled;
    case kKindCreate:
        return ItemOperationOf(item) == kOpCreate;
    case kKindUpdate:
        return ItemOperationOf(item) == kOpUpdate;
    case kKindDelete:
        return ItemOperationOf(item) == kOpDelete;
    case kKindProhibited:
        return ItemStatusOf(item) == kStatusProhibited;
    case kKindGraphical:
        return IsGraphical(item);
    case kKindModified:
        return GetItemProp(item, kItemEdited) != 0;
    default:
        return FALSE;
    }
}

// The chosen kinds are alternatives and the first hit decides. With create and delete chosen, an
// update fails both tests and gives FALSE, as does an empty choice.
BOOL COperationCriterion::Matches(BOOL listRequiresPairing, HQVITEM item) const {
    for (uintptr_t kind : m_choice.values)
        if (OperationIsOfKind(static_cast<int>(kind), listRequiresPairing, item)) return TRUE;
    return FALSE;
}

UINT COperationCriterion::HeadId(BOOL negated) const {
    return negated ? IDS_CM_HEAD_NOT_OPERATION : IDS_CM_HEAD_OPERATION;
}

CString COperationCriterion::ValueText(size_t index) const {
    return OperationKindName(static_cast<int>(m_choice.values[index]));
}

// --- Classes
// --------------------------------------------------------------------------------------
CClassCriterion::CClassCriterion(HQVOBJ repository) : m_hRepository(repository) {}

// Both containers are emptied, so gathering again starts afresh instead of adding to the earlier
// class ids.
void CClassCriterion::BeginGathering() {
    m_flagged.clear();
    m_offered.clear();
}

void CClassCriterion::Gather(HQVITEM item) {
    const HQVOBJ object = ItemObject(item);
    // An operation without an object has no class to offer, and Matches treats such an item as a
    // non-match too.
    if (object) m_flagged.insert(QVObjectClassId(object));
}

void CClassCriterion::EndGathering() {
    // The set has already removed duplicates and sorted the ids, so this copy is what makes the
    // offered list ascending. Until it runs, Offered returns an empty list.
    m_offered.assign(m_flagged.begin(), m_flagged.end());
}

BOOL CClassCriterion::Matches(BOOL, HQVITEM item) const {
    const HQVOBJ object = ItemObject(item);
    if (!object) return FALSE;
    const uintptr_t id = QVObjectClassId(object);
    return std::find(m_choice.values.begin(), m_choice.values.end(), id) != m_choice.values.end();
}

// Judges by the page's working choice passed in, not by m_choice, so that unsaved edits on the
// class page take effect on the object page.
BOOL CClassCriterion::PassesObject(HQVOBJ object, const CFilterChoice& working) const {
    if (working.values.empty()) return TRUE;
    const uintptr_t id = QVObjectClassId(object);
    const bool chosen =
        std::find(working.values.begin(), working.values.end(), id) != working.values.end();
    // Here the negate flag is applied, unlike in Matches. A chosen class passes when negate is off
    // (true != false) and fails when it is on (true != true). Comparing with FALSE first turns the
    // BOOL into a bool, so any nonzero value counts as set.
    return chosen != (working.negate != FALSE);
}

UINT CClassCriterion::HeadId(BOOL negated) const {
    return negated ? IDS_CM_HEAD_NOT_CLASS : IDS_CM_HEAD_CLASS;
}

CString CClassCriterion::ValueText(size_t index) const {
    const char* name = QVDecode(m_hRepository, "Class", static_cast<long>(m_choice.values[index]));
    return name ? CString(name) : CString();
}

// --- Subject areas
// --------------------------------------------------------------------------------
CSubjectAreaCriterion::CSubjectAreaCriterion(HRTM areas) : m_hAreas(areas) {}

// The criterion owns the table, so a handle obtained through GetAreas must not be used after this.
CSubjectAreaCriterion::~CSubjectAreaCriterion() {
    if (m_hAreas) rtm_delete(m_hAreas);
}

int CSubjectAreaCriterion::AreaCount() const {
    return m_hAreas ? static_cast<int>(rtm_get_nrows(m_hAreas)) : 0;
}

// A row number is the value that the page and the choice carry for an area. A missing "Handle"
// column or a row past the end gives 0.
HQVOBJ CSubjectAreaCriterion::AreaHandle(size_t row) const {
    const int column = rtm_col_index(m_hAreas, "Handle");
    if (column < 0 || row >= static_cast<size_t>(AreaCount())) return 0;
    return static_cast<HQVOBJ>(rtm_row_val(column, rtm_nth_row(m_hAreas, static_cast<UINT>(row))));
}

// The cell holds a pointer to the name's characters, which are copied into the result; a null cell
// gives an empty name.
CString CSubjectAreaCriterion::AreaName(size_t row) const {
    const int column = rtm_col_index(m_hAreas, "Name");
    if (column < 0 || row >= static_cast<size_t>(AreaCount())) return CString();
    const RTM_VAL v = rtm_row_val(column, rtm_nth_row(m_hAreas, static_cast<UINT>(row)));
    return v ? CString(reinterpret_cast<const char*>(v)) : CString();
}

// With no areas in the table every item matches, whatever is chosen. With areas present, the
// item's update must belong to at least one chosen area, so an empty choice matches nothing.
BOOL CSubjectAreaCriterion::Matches(BOOL, HQVITEM item) const {
    if (AreaCount() == 0) return TRUE;
    const HQVUPDATE update = ItemUpdate(item);
    for (uintptr_t row : m_choice.values)
        if (QVUpdateIsToSubjectArea(update, AreaHandle(row))) return TRUE;
    return FALSE;
}

// Asks about the object itself, whereas Matches asks about the item's update. An empty table or an
// empty working choice places no restriction, even with negate set.
BOOL CSubjectAreaCriterion::PassesObject(HQVOBJ object, const CFilterChoice& working) const {
    if (AreaCount() == 0 || working.values.empty()) return TRUE;
    bool inside = false;
    for (uintptr_t row : working.values)
        if (QVObjectIsInSubjectArea(object, AreaHandle(row))) {
            inside = true;
            break;
        }
    return inside != (working.negate != FALSE);
}

UINT CSubjectAreaCriterion::HeadId(BOOL negated) const {
    return negated ? IDS_CM_HEAD_NOT_SUBJECT_AREA : IDS_CM_HEAD_SUBJECT_AREA;
}

CString CSubjectAreaCriterion::ValueText(size_t index) const {
    return AreaName(m_choice.values[index]);
}

// --- Objects
// --------------------------------------------------------------------------------------
CString CObjectCriterion::ComparedDesignation(HQVOBJ object) {
    // The zeroed buffer is one byte larger than the length passed, so the text stays terminated.
    char buffer[256] = {};
    QVObjectDesignation(object, buffer, 255, 0);
    CString text(buffer);
    // Cuts from the last '[' when the text ends in ']', so "Total [a]" and "Total [b]" both become
    // "Total " and fall into one group. The blank before the bracket stays. A text of three
    // characters or fewer, such as "[a]", is kept whole.
    if (text.GetLength() > 3 && text[text.GetLength() - 1] == ']') {
        const int open = text.ReverseFind('[');
        if (open >= 0) text = text.Left(open);
    }
    return text;
}

void CObjectCriterion::BeginGathering() {
    m_gathered.clear();
    m_inOrder.clear();
    m_offered.clear();
    m_next.clear();
    m_grouped = false;
}

// Notes an object once across both lists. It is skipped if the object itself, the object of its
// paired item or its "Image" association has been noted, so the side gathered first represents the
// pair. Items without an object are ignored.
void CObjectCriterion::Gather(HQVITEM item) {
    const HQVOBJ object = ItemObject(item);
    if (!object) return;
    const HQVOBJ paired = ItemObject(PairedItem(item));
    const HQVOBJ image = QVObjectAssociation(object, "Image", 0);
    if (m_gathered.count(object) || (paired && m_gathered.count(paired)) ||
        (image && m_gathered.count(image)))
        return;
    m_gathered.insert(object);
    m_inOrder.push_back(object);
    // A newly noted object makes an earlier grouping out of date, so the next Offered or Chain
    // call has to rebuild it.
    m_grouped = false;
}

// Splits the gathered objects into offered heads and chains. For A, B and C with the same compared
// text, m_offered gets A while m_next maps A to B and B to C. It is const because it fills only
// mutable caches.
void CObjectCriterion::Group() const {
    if (m_grouped) return;
    m_offered.clear();
    m_next.clear();
    std::map<std::string, HQVOBJ> lastOfText;
    for (HQVOBJ object : m_inOrder) {
        const std::string text(static_cast<const char*>(ComparedDesignation(object)));
        // The map holds the last object of each text, not the first, so the next one is linked at
        // the tail and the chain keeps the gathering order.
        const auto [last, added] = lastOfText.try_emplace(text, object);
        if (added) {
            m_offered.push_back(object);
        } else {
            m_next[last->second] = object;
            last->second = object;
        }
    }
    m_grouped = true;
}

const std::vector<HQVOBJ>& CObjectCriterion::Offered() const {
    Group();
    return m_offered;
}

// Follows the links from the given object and leaves the object itself out; an object with nothing
// behind it gives an empty vector. The walk ends because each object is gathered once and linked
// only to a later one.
std::vector<HQVOBJ> CObjectCriterion::Chain(HQVOBJ object) const {
    Group();
    std::vector<HQVOBJ> chain;
    for (auto it = m_next.find(object); it != m_next.end(); it = m_next.find(it->second))
        chain.push_back(it->second);
    return chain;
}

// One offered line stands for every object with the same compared designation, so choosing A from
// the chain A, B, C must store all three; otherwise operations on B and C would not be found. The
// set is rebuilt on each call and is what Matches consults.
void CObjectCriterion::TakeChoices(const CFilterChoice& choice) {
    CFilterCriterion::TakeChoices(choice);
    m_chosenAll.clear();
    for (uintptr_t value : choice.values) {
        const HQVOBJ object = static_cast<HQVOBJ>(value);
        m_chosenAll.insert(object);
        for (HQVOBJ behind : Chain(object))
            m_chosenAll.insert(behind);
    }
}

// The paired item's object is tried as well, since Gather may have kept only the other side's
// object for the choice.
BOOL CObjectCriterion::Matches(BOOL, HQVITEM item) const {
    const HQVOBJ object = ItemObject(item);
    if (object && m_chosenAll.count(object)) return TRUE;
    const HQVOBJ paired = ItemObject(PairedItem(item));
    return paired && m_chosenAll.count(paired) ? TRUE : FALSE;
}

UINT CObjectCriterion::HeadId(BOOL negated) const {
    return negated ? IDS_CM_HEAD_NOT_OBJECT : IDS_CM_HEAD_OBJECT;
}

CString CObjectCriterion::ValueText(size_t index) const {
    char buffer[128] = {};
    QVObjectDesignation(static_cast<HQVOBJ>(m_choice.values[index]), buffer, 128, 0);
    return buffer;
}

// --- Property names
// -------------------------------------------------------------------------------
namespace {
CString ObjectPropertyOf(HQVITEM item) {
    // Starting from zeros, the buffer reads as an empty string if the call writes nothing.
    char buffer[1024] = {};
    QVUpdateDisplayGetObjectProperty(item, buffer, sizeof buffer);
    return buffer;
}
} // namespace

void CPropertyCriterion::BeginGathering() {
    m_offered.clear();
}

void CPropertyCriterion::Gather(HQVITEM item) {
    const CString name = ObjectPropertyOf(item);
    if (name.IsEmpty()) return;
    // A linear search keeps the names in the order they were first met, without duplicates.
    if (std::find(m_offered.begin(), m_offered.end(), name) == m_offered.end())
        m_offered.push_back(name);
}

// Names are this criterion's choice, so the base test on values would not see them.
BOOL CPropertyCriterion::IsSet() const {
    return m_choice.names.empty() ? FALSE : TRUE;
}

BOOL CPropertyCriterion::Matches(BOOL, HQVITEM item) const {
    const CString name = ObjectPropertyOf(item);
    // Gather offers no empty name, so an operation without a property name doesn't match a choice
    // made from the offered list.
    return std::find(m_choice.names.begin(), m_choice.names.end(), name) != m_choice.names.end();
}

UINT CPropertyCriterion::HeadId(BOOL negated) const {
    return negated ? IDS_CM_HEAD_NOT_PROPERTY : IDS_CM_HEAD_PROPERTY;
}

CString CPropertyCriterion::ValueText(size_t index) const {
    return m_choice.names[index];
}
