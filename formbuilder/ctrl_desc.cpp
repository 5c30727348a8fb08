// The control descriptor: properties, events, children, sizing and layout rules.
#include "formbuilder/ctrl_desc.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/data_source.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/visualizer.h"
#include "modelapi/variant_helpers.h"

using formbuilder::CopyText;

CCtrlDesc::~CCtrlDesc() {
    Free();
}

// Deletes what the control owns and nulls each pointer. The form, the visualizer, the data control
// and the client handle are only referred to and are left alone.
void CCtrlDesc::Free() {
    delete[] m_pszClassName;
    m_pszClassName = nullptr;
    delete m_pProperties;
    m_pProperties = nullptr;
    delete m_pDataSource;
    m_pDataSource = nullptr;
    if (m_pGroupList) {
        // GetNext moves the position on before the element is deleted. Each child goes with its
        // element, and its destructor frees its own children in turn.
        for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;) {
            auto* element = static_cast<CHILDCTRLDESC*>(m_pGroupList->GetNext(pos));
            delete element->child;
            delete element;
        }
        delete m_pGroupList;
        m_pGroupList = nullptr;
    }
    if (m_pEvents) {
        for (POSITION pos = m_pEvents->GetStartPosition(); pos;) {
            CString name;
            void* event = nullptr;
            m_pEvents->GetNextAssoc(pos, name, event);
            // The map holds plain void pointers, so the cast is needed for the event's destructor
            // to run.
            delete static_cast<CEventDesc*>(event);
        }
        delete m_pEvents;
        m_pEvents = nullptr;
    }
}

unsigned CCtrlDesc::Init(const char* className, unsigned short version, CFormDesc* form,
                         CVisualizer* visualizer) {
    // All new parts are made before any old one is touched, so a failure returns 1 with the
    // control as it was. The name is a raw array and is deleted by hand on that path, while the
    // other two free themselves.
    char* name = className ? CopyText(className) : nullptr;
    auto properties = std::unique_ptr<CHNPropertySet>(new (std::nothrow) CHNPropertySet);
    auto events = std::unique_ptr<CMapStringToPtr>(new (std::nothrow) CMapStringToPtr(10));
    if ((className && !name) || !properties || !events || !properties->AddSection(FMTID_CONTROL)) {
        delete[] name;
        return 1;
    }
    delete[] m_pszClassName;
    m_pszClassName = name;
    delete m_pProperties;
    m_pProperties = properties.release();
    // On a repeated Init the old events are deleted before their map, which does not own them
    // itself.
    if (m_pEvents) {
        for (POSITION pos = m_pEvents->GetStartPosition(); pos;) {
            CString key;
            void* event = nullptr;
            m_pEvents->GetNextAssoc(pos, key, event);
            delete static_cast<CEventDesc*>(event);
        }
        delete m_pEvents;
    }
    m_pEvents = events.release();
    m_pForm = form;
    m_pVisualizer = visualizer;
    m_nVersion = version;
    return 0;
}

// The id counter is passed by address so that a new property can take the next id. Any position
// other than CTRLPROP_BACK is treated as the front.
unsigned CCtrlDesc::AddProperty(VARIANT value, const char* name, int position) {
    return formbuilder::SetOrAddControlProperty(m_pProperties, &m_nNextPropertyId, value, name,
                                                position == CTRLPROP_BACK ? CTRLPROP_BACK
                                                                          : CTRLPROP_FRONT);
}

VARIANT* CCtrlDesc::GetProperty(const char* name) const {
    return formbuilder::GetNamedProperty(m_pProperties, FMTID_CONTROL, name);
}

int CCtrlDesc::AddEvent(CEventDesc* event) {
    // An event without a name, or a control without an event map, gives 0 with nothing filed, so
    // the event then remains the caller's.
    if (!event || !event->GetEventName() || !m_pEvents) return 0;
    void* old = nullptr;
    if (m_pEvents->Lookup(event->GetEventName(), old)) {
        // Filing the same event again must not delete it, hence the pointer comparison.
        if (old != event) delete static_cast<CEventDesc*>(old);
        m_pEvents->SetAt(event->GetEventName(), event); // an existing key: nothing to allocate
        return 0;
    }
    try {
        m_pEvents->SetAt(event->GetEventName(), event);
    } catch (const std::bad_alloc&) {
        // The key may already be in the map when the allocation fails. Removing it keeps a later
        // lookup from finding a name without a valid event.
        m_pEvents->RemoveKey(event->GetEventName());
        return 1;
    }
    return 0;
}

CEventDesc* CCtrlDesc::GetEvent(const char* name) {
    if (!name || !m_pEvents) return nullptr;
    void* found = nullptr;
    if (m_pEvents->Lookup(name, found)) return static_cast<CEventDesc*>(found);
    // The event is held here until AddEvent has filed it, so each failure path deletes it. After
    // that the map owns it and the pointer returned is only borrowed.
    auto event = std::unique_ptr<CEventDesc>(new (std::nothrow) CEventDesc);
    if (!event || event->Init(name, nullptr, m_pszClassName) != 0) return nullptr;
    if (AddEvent(event.get()) != 0) return nullptr;
    return event.release();
}

int CCtrlDesc::AddControlRef(int*) {
    return 0;
}

int CCtrlDesc::BindControl(CDataCtrl*, char*, char*) {
    return 0;
}

char* CCtrlDesc::GetWidthSample() {
    return nullptr;
}

int CCtrlDesc::DoEmptyIsNull() {
    return 0;
}

// Reads the datatype text in CD_TYP: CHAR(30) gives 30, DECIMAL(10,2) gives 10, CHAR(80) is cut to
// 40 and a type without a length gives 15. Without a type the result is 2, and 0 when memory runs
// out.
int CCtrlDesc::CalcCharWidth() {
    // The visualizer's model object is an attribute, except a grid's, which is an entity.
    auto* attribute = m_pVisualizer && m_pVisualizer->GetTypeCode() != VISUALIZER_GRID
                          ? static_cast<CAttribute*>(m_pVisualizer->GetKdmObj())
                          : nullptr;
    std::unique_ptr<VARIANT> type{attribute ? attribute->GetProperty("CD_TYP") : nullptr};
    const char* text = formbuilder::VariantText(type.get());
    if (!text) return 2;
    std::string upper;
    try {
        upper = text;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The cast to unsigned char is required because toupper is undefined for negative char values.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int count = 15;
    // TIME is tested before DATE so that DATETIME, which contains both, gets 25 rather than 15.
    // Both come before the length, so TIMESTAMP(6) also gives 25.
    if (upper.find("TIME") != std::string::npos) {
        count = 25;
    } else if (upper.find("DATE") != std::string::npos) {
        count = 15;
    } else if (const size_t open = upper.rfind('('); open != std::string::npos) {
        // The number ends at the first closing bracket, comma or space, or at the end of the text.
        // A length that is not a number becomes 0 through atoi.
        const size_t end = upper.find_first_of("), ", open + 1);
        count = std::atoi(
            upper.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1)
                .c_str());
    }
    return count > 40 ? 40 : count;
}

// The result is strictly above the width: 0 and 399 give 400, and 400 gives 800. It fits the
// return type for widths up to 65199.
unsigned short CCtrlDesc::AdjustCtrlWidth(unsigned short width) {
    return static_cast<unsigned short>((width / 400 + 1) * 400);
}

int CCtrlDesc::DoLayout(CPosListItem* item, CCtrlGroup* group) {
    if (!item || !group) return 2;
    // Left and top are set before the height is looked up, so a control without one returns 2 with
    // its item placed but the group's row not moved.
    item->SetLeft(group->GetColumnPos(item->GetColumn()));
    item->SetTop(static_cast<float>(group->GetCurrY()));
    std::unique_ptr<VARIANT> height{GetProperty("Height")};
    if (!height) return 2;
    int whole = 0;
    if (height->vt == VT_R4)
        whole = static_cast<int>(height->fltVal);
    else if (height->vt == VT_I2)
        whole = height->iVal;
    else
        whole = static_cast<int>(height->lVal);
    // From row 100, a height of 285 moves the group to 435. A fraction in the height has already
    // been cut off.
    group->SetCurrY(static_cast<unsigned short>(group->GetCurrY() + whole + 50));
    return 0;
}

// The comparison is case-sensitive. The table ends at the first negative id, and entries without a
// name are skipped.
const ESDESC* CCtrlDesc::FindEditStyle(const char* name) const {
    if (!m_pEditStyleTable || !name) return nullptr;
    for (const ESDESC* entry = m_pEditStyleTable; entry->id >= 0; ++entry)
        if (entry->name && std::strcmp(entry->name, name) == 0) return entry;
    return nullptr;
}

const char* CCtrlDesc::PropertyText(const char* name) const {
    if (!m_pProperties) return nullptr;
    CHNProperty* property = m_pProperties->GetPropertyByName(FMTID_CONTROL, name);
    return property ? property->GetValueText() : nullptr;
}

const char* CCtrlDesc::GetConnectString() const {
    return PropertyText("Connect");
}

const char* CCtrlDesc::GetDatabaseString() const {
    return PropertyText("DatabaseName");
}

const char* CCtrlDesc::GetRecordSourceString() const {
    return PropertyText("RecordSource");
}

unsigned CCtrlDesc::SetClassName(const char* name) {
    if (!name) return 1;
    // The copy is made before the old name is freed, so the old name survives a failure and the
    // argument may even be the current name itself.
    char* copy = CopyText(name);
    if (!copy) return 1;
    delete[] m_pszClassName;
    m_pszClassName = copy;
    return 0;
}

int CCtrlDesc::SetCtrlName(const char* name) {
    // Before Init there is no property set to hold the name, so it is dropped and 0 returned.
    if (!m_pProperties) return 0;
    m_pProperties->SetName(name);
    // The property set keeps a copy; none for a name given means memory ran out.
    return name && !m_pProperties->GetName() ? 1 : 0;
}

const char* CCtrlDesc::GetCtrlName() const {
    return m_pProperties ? m_pProperties->GetName() : nullptr;
}

void CCtrlDesc::SetDataSource(CDataSource* source) {
    // Setting the same source again must do nothing; otherwise the object would be deleted and
    // then kept.
    if (source == m_pDataSource) return;
    delete m_pDataSource;
    m_pDataSource = source;
}
