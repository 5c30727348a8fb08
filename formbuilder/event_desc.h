// The Visual Basic code of one event handler or form-level procedure while the generator
// assembles it. Many parts of the generator add lines to one handler, and their order matters, so
// the body is kept as an ordered list of numbered sub-events, each with an opening, a body and a
// closing section, which contributors address by number; the code is assembled when the handler
// is written. The standard events of some control kinds carry parameters (KeyAscii As Integer
// for a text box's KeyPress ...).
#pragma once

#include "platform/mfc/mfc.h"

// One parameter of a standard event; a list ends with an entry whose id is -1.
struct PARAMDESCRIPTION {
    int id;
    const char* name;
    const char* type;
};

// A standard event of a control kind and its parameters; the table ends with a null event name.
struct EVENTPARAM {
    const char* event;
    const char* objectKind;
    const PARAMDESCRIPTION* params;
};

// One numbered piece of a handler's body: its three sections, null when empty.
struct SUBEVENTDESC {
    int id;
    char* section[3];
};

// Where AddSubEventCode places a new sub-event: after all, before all, or before a given id.
#define SUBEVENT_LAST (-1)
#define SUBEVENT_FIRST (-2)
// How it joins code to a section that has text: in front of it or behind it.
#define SUBEVENT_PREPEND 0
#define SUBEVENT_APPEND 1

class SUITE_EXPORT CEventDesc {
  public:
    CEventDesc() = default;
    ~CEventDesc();
    CEventDesc(const CEventDesc&) = delete;
    CEventDesc& operator=(const CEventDesc&) = delete;

    // Copies the name (and the code when given), makes the sub-event list and takes the
    // parameters of a standard event of the object kind: 0; 4 null name; 1 out of memory (the
    // record is left empty).
    int Init(const char* name, const char* code, const char* objectKind);
    // The parameters of the first standard event of that name and object kind; null when none
    // (a null object kind matches none).
    static const PARAMDESCRIPTION* FindParamList(const char* event, const char* objectKind);
    // The parameter text: each "name As type", joined by ", ": 0, 1 out of memory.
    int AddParameters(const PARAMDESCRIPTION* params);
    // 0; 4 null text; 1 out of memory (nothing changed).
    int SetEventName(const char* name);
    int AddDeclarations(const char* text);
    // Adds code to a section (0 opening, 1 body, 2 closing) of the sub-event of the id, made and
    // placed by position when new: 0; 4 null code; 5 negative id; 3 another section; 1 out of
    // memory (the section unchanged).
    int AddSubEventCode(const char* code, int id, int section, int position, int mode);
    const char* GetSubEventCode(int id, int section) const;
    SUBEVENTDESC* FindSubEvent(int id) const;
    // The code: each sub-event's three sections followed by "\r\n", in order; the empty text
    // without sub-events. 0, 1 out of memory.
    int PrepareEventCode();
    // Makes this record a copy of the other (name, parameters, declarations, sub-events): 0; 1
    // out of memory (this record unchanged).
    int CopyFrom(const CEventDesc& other);

    const char* GetEventName() const { return m_pszName; }
    const char* GetDeclarations() const { return m_pszDeclarations; }
    const char* GetEventCode() const { return m_pszCode; }
    const char* GetParameters() const { return m_pszParameters; }
    int GetSubEventCount() const { return m_pSubEvents ? m_pSubEvents->GetCount() : 0; }

    static const EVENTPARAM EventParams[];

  private:
    void Clear();

    char* m_pszName = nullptr;
    char* m_pszDeclarations = nullptr;
    char* m_pszCode = nullptr;
    char* m_pszParameters = nullptr;
    CPtrList* m_pSubEvents = nullptr; // owned SUBEVENTDESC records, in writing order
};
