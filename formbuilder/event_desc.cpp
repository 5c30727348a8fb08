// The code of one event handler or procedure, assembled from numbered sub-events.
#include "formbuilder/event_desc.h"

#include <cstring>
#include <new>
#include <string>

#include "formbuilder/model_support.h"

using formbuilder::CopyText;

namespace {

// The parameter lists end at the entry with id -1. They are written out in the order they stand
// here, not by id, so changing the order changes the generated procedure header.
const PARAMDESCRIPTION kValidate[] = {
    {0, "Action", "Integer"}, {1, "Save", "Integer"}, {-1, nullptr, nullptr}};
const PARAMDESCRIPTION kSheetChange[] = {
    {2, "Row", "Long"}, {3, "Col", "Long"}, {-1, nullptr, nullptr}};
// Col stands before Row here, unlike in the Change list, although its id is the higher one.
const PARAMDESCRIPTION kSheetEditMode[] = {{3, "Col", "Long"},
                                           {2, "Row", "Long"},
                                           {4, "Mode", "Integer"},
                                           {5, "ChangeMade", "Integer"},
                                           {-1, nullptr, nullptr}};
const PARAMDESCRIPTION kValue[] = {{6, "Value", "Integer"}, {-1, nullptr, nullptr}};
const PARAMDESCRIPTION kKeyAscii[] = {{7, "KeyAscii", "Integer"}, {-1, nullptr, nullptr}};

// Releases a sub-event together with its section texts, which it owns; unused sections are null,
// and deleting null does nothing.
void FreeSubEvent(SUBEVENTDESC* subEvent) {
    for (char* text : subEvent->section)
        delete[] text;
    delete subEvent;
}

} // namespace

// A row applies only when event and kind of object both match exactly, case included. A control
// known under two kind names therefore needs a row for each, as MaskEdBox has. The null row ends
// the search.
const EVENTPARAM CEventDesc::EventParams[] = {
    {"Validate", "Data", kValidate},
    {"Change", "SpreadSheet", kSheetChange},
    {"EditMode", "SpreadSheet", kSheetEditMode},
    {"Click", "SSOption", kValue},
    {"Click", "SSCheck", kValue},
    {"KeyPress", "TextBox", kKeyAscii},
    {"KeyPress", "ComboBox", kKeyAscii},
    {"KeyPress", "MaskEdBox", kKeyAscii},
    {"KeyPress", "MSMask.MaskEdBox", kKeyAscii},
    {nullptr, nullptr, nullptr},
};

CEventDesc::~CEventDesc() {
    Clear();
}

void CEventDesc::Clear() {
    delete[] m_pszName;
    delete[] m_pszDeclarations;
    delete[] m_pszCode;
    delete[] m_pszParameters;
    // The pointers are reset because the object lives on after Clear: Init and CopyFrom fill it
    // again, and the destructor calls Clear once more.
    m_pszName = m_pszDeclarations = m_pszCode = m_pszParameters = nullptr;
    if (m_pSubEvents) {
        for (POSITION pos = m_pSubEvents->GetHeadPosition(); pos;)
            FreeSubEvent(static_cast<SUBEVENTDESC*>(m_pSubEvents->GetNext(pos)));
        delete m_pSubEvents;
        m_pSubEvents = nullptr;
    }
}

// Starts the event afresh, dropping whatever it held. The arguments are copied after Clear, so
// they must not point at this object's own texts. 0; 4 without a name; 1 out of memory, and the
// event is then left empty, without a sub-event list.
int CEventDesc::Init(const char* name, const char* code, const char* objectKind) {
    if (!name) return 4;
    Clear();
    m_pszName = CopyText(name);
    m_pSubEvents = new (std::nothrow) CPtrList(10);
    if (code) m_pszCode = CopyText(code);
    bool ok = m_pszName && m_pSubEvents && (!code || m_pszCode);
    if (ok) {
        // Only the pairs in the table have parameters; for others the parameter text stays null
        // and Init still succeeds.
        if (const PARAMDESCRIPTION* params = FindParamList(name, objectKind))
            ok = AddParameters(params) == 0;
    }
    if (!ok) {
        Clear();
        return 1;
    }
    return 0;
}

const PARAMDESCRIPTION* CEventDesc::FindParamList(const char* event, const char* objectKind) {
    if (!event || !objectKind) return nullptr;
    for (const EVENTPARAM* row = EventParams; row->event; ++row)
        if (std::strcmp(row->event, event) == 0 && std::strcmp(row->objectKind, objectKind) == 0)
            return row->params;
    return nullptr;
}

// Replaces the parameter text instead of extending it. The Validate list gives "Action As Integer,
// Save As Integer".
int CEventDesc::AddParameters(const PARAMDESCRIPTION* params) {
    if (!params) return 0;
    try {
        std::string text;
        for (const PARAMDESCRIPTION* p = params; p->id != -1; ++p) {
            if (!text.empty()) text += ", ";
            text += std::string(p->name) + " As " + p->type;
        }
        char* copy = CopyText(text.c_str());
        if (!copy) return 1;
        delete[] m_pszParameters;
        m_pszParameters = copy;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int CEventDesc::SetEventName(const char* name) {
    if (!name) return 4;
    // The copy is made before the old name is freed, so running out of memory leaves the old name
    // in place.
    char* copy = CopyText(name);
    if (!copy) return 1;
    delete[] m_pszName;
    m_pszName = copy;
    return 0;
}

int CEventDesc::AddDeclarations(const char* text) {
    if (!text) return 4;
    try {
        // The texts are joined without a separator, so each one has to bring its own line end.
        const std::string joined = std::string(m_pszDeclarations ? m_pszDeclarations : "") + text;
        char* copy = CopyText(joined.c_str());
        if (!copy) return 1;
        delete[] m_pszDeclarations;
        m_pszDeclarations = copy;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

SUBEVENTDESC* CEventDesc::FindSubEvent(int id) const {
    if (!m_pSubEvents) return nullptr;
    for (POSITION pos = m_pSubEvents->GetHeadPosition(); pos;) {
        auto* subEvent = static_cast<SUBEVENTDESC*>(m_pSubEvents->GetNext(pos));
        if (subEvent->id == id) return subEvent;
    }
    return nullptr;
}

// Adds code to one of the three sections of the sub-event with that id and creates the sub-event
// when it is new. 0; 1 out of memory or no sub-event list, as before Init; 3 a section outside 0
// to 2; 4 no code; 5 a negative id.
int CEventDesc::AddSubEventCode(const char* code, int id, int section, int position, int mode) {
    if (!code) return 4;
    if (id < 0) return 5;
    if (!m_pSubEvents) return 1;
    SUBEVENTDESC* subEvent = FindSubEvent(id);
    if (!subEvent) {
        subEvent = new (std::nothrow) SUBEVENTDESC{id, {nullptr, nullptr, nullptr}};
        if (!subEvent) return 1;
        try {
            // The position counts only for a new sub-event; an existing one stays where it is. A
            // position that is neither first nor last is the id of the sub-event to insert before:
            // with 0 and 1 in the list, adding 2 at position 1 gives 0, 2, 1. An id that is not
            // found, or an empty list, leads to the end.
            POSITION before = nullptr;
            if (position == SUBEVENT_FIRST) {
                before = m_pSubEvents->GetHeadPosition();
            } else if (position != SUBEVENT_LAST) {
                for (POSITION pos = m_pSubEvents->GetHeadPosition(); pos && !before;) {
                    POSITION here = pos;
                    if (static_cast<SUBEVENTDESC*>(m_pSubEvents->GetNext(pos))->id == position)
                        before = here;
                }
            }
            if (before)
                m_pSubEvents->InsertBefore(before, subEvent);
            else
                m_pSubEvents->AddTail(subEvent);
        } catch (const std::bad_alloc&) {
            delete subEvent;
            return 1;
        }
    }
    if (section < 0 || section > 2) return 3;
    try {
        // A reference to the section's own pointer, so the assignment below changes the sub-event.
        // The mode matters only when the section has text already, and any mode but
        // SUBEVENT_PREPEND appends.
        char*& text = subEvent->section[section];
        std::string joined;
        if (!text)
            joined = code;
        else if (mode == SUBEVENT_PREPEND)
            joined = std::string(code) + text;
        else
            joined = std::string(text) + code;
        char* copy = CopyText(joined.c_str());
        if (!copy) return 1;
        delete[] text;
        text = copy;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// The text still belongs to the sub-event; the pointer is good only until code is added to that
// section or the event is cleared. Null for an unknown id, a section outside 0 to 2 or one without
// code.
const char* CEventDesc::GetSubEventCode(int id, int section) const {
    if (section < 0 || section > 2) return nullptr;
    const SUBEVENTDESC* subEvent = FindSubEvent(id);
    return subEvent ? subEvent->section[section] : nullptr;
}

// Joins the sub-events in list order, each with its sections 0, 1 and 2 and a line end after them.
// Sections "A\r\n", none and "B\r\n" give "A\r\nB\r\n\r\n". The result replaces the code text,
// including any given to Init, so a repeated call does not double it.
int CEventDesc::PrepareEventCode() {
    try {
        std::string code;
        if (m_pSubEvents) {
            for (POSITION pos = m_pSubEvents->GetHeadPosition(); pos;) {
                const auto* subEvent = static_cast<SUBEVENTDESC*>(m_pSubEvents->GetNext(pos));
                for (const char* text : subEvent->section)
                    if (text) code += text;
                code += "\r\n";
            }
        }
        char* copy = CopyText(code.c_str());
        if (!copy) return 1;
        delete[] m_pszCode;
        m_pszCode = copy;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Copies into a local event first and takes its content over only when everything has succeeded.
// On 1, out of memory, this event is unchanged, and the local one's destructor frees the part
// already copied.
int CEventDesc::CopyFrom(const CEventDesc& other) {
    if (&other == this) return 0;
    CEventDesc copy;
    const auto copyText = [](const char* text, char** out) {
        if (!text) return true;
        *out = CopyText(text);
        return *out != nullptr;
    };
    if (!copyText(other.m_pszName, &copy.m_pszName) ||
        !copyText(other.m_pszDeclarations, &copy.m_pszDeclarations) ||
        !copyText(other.m_pszCode, &copy.m_pszCode) ||
        !copyText(other.m_pszParameters, &copy.m_pszParameters))
        return 1;
    if (other.m_pSubEvents) {
        copy.m_pSubEvents = new (std::nothrow) CPtrList(10);
        if (!copy.m_pSubEvents) return 1;
        for (POSITION pos = other.m_pSubEvents->GetHeadPosition(); pos;) {
            const auto* source = static_cast<SUBEVENTDESC*>(other.m_pSubEvents->GetNext(pos));
            auto* subEvent =
                new (std::nothrow) SUBEVENTDESC{source->id, {nullptr, nullptr, nullptr}};
            if (!subEvent) return 1;
            try {
                // The sub-event joins the list before its texts are copied, so that a text that
                // fails is cleaned up with the list. Only when the list refuses it does it have to
                // be deleted here.
                copy.m_pSubEvents->AddTail(subEvent);
            } catch (const std::bad_alloc&) {
                delete subEvent;
                return 1;
            }
            for (int i = 0; i < 3; ++i)
                if (!copyText(source->section[i], &subEvent->section[i])) return 1;
        }
    }
    Clear();
    m_pszName = copy.m_pszName;
    m_pszDeclarations = copy.m_pszDeclarations;
    m_pszCode = copy.m_pszCode;
    m_pszParameters = copy.m_pszParameters;
    m_pSubEvents = copy.m_pSubEvents;
    // The texts and the list now belong to this event. Without these resets the local copy's
    // destructor would free them as well.
    copy.m_pszName = copy.m_pszDeclarations = copy.m_pszCode = copy.m_pszParameters = nullptr;
    copy.m_pSubEvents = nullptr;
    return 0;
}
