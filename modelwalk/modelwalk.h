// The form wizard's exported interface. FW_Start connects to the running data modeller and runs
// the wizard dialog modally; after OK the caller walks the result (the chosen entity instances,
// their attributes, the parent/child links and each one's property records) with the
// FW_GetFirst*/FW_GetNext* calls and ends the run with FW_Done. GetOleString converts a wide text
// to the ANSI code page.
//
// Every call runs on the caller's user-interface thread; one wizard runs at a time. Everything a
// walk hands out (objects, property lists, text and type pointers) belongs to the wizard and stays
// valid until FW_Done or the next FW_Start, which free it: callers copy what they keep and free
// nothing. Walks answer 0 when they deliver an element and 1 when there is none (also without a
// current result, and for any unusable input). Each call is linear in the length of its list.
#pragma once

#include "platform/win/types.h"

class CWizardEntity;
class CWizardAttribute;
class CWizardLink;
class CWizardProperty;
class CWizardPropertyList;

// Modal results of FW_Start.
#define FW_RESULT_OK 1
#define FW_RESULT_CANCELLED 2

// Client flags of FW_Start.
#define FW_CLIENT_VERSION3 0
#define FW_CLIENT_VERSION4 1

// Results of the walks.
#define FW_DELIVERED 0
#define FW_NONE 1

extern "C" {
// Connects to the modeller and runs the wizard: 1 when the user pressed OK, 2 when the user
// cancelled, the connection failed or the dialog raised an exception; any other modal result of
// a dialog window that could not be made is returned as it is. A result of an earlier run that
// FW_Done did not end is freed first.
SUITE_EXPORT int WINAPI FW_Start(HWND parent, int clientFlag);
// Frees the wizard with its result (every object and text handed out) and disconnects from the
// modeller. Harmless without a run and after a failed one.
SUITE_EXPORT void WINAPI FW_Done();

// The chosen entity instances, in the order the user added them.
SUITE_EXPORT int WINAPI FW_GetFirstEntity(CWizardEntity** entity, CWizardPropertyList** list);
SUITE_EXPORT int WINAPI FW_GetNextEntity(CWizardEntity** entity, CWizardPropertyList** list);
// The chosen attributes of an instance, in the order they were chosen (key additions last).
SUITE_EXPORT int WINAPI FW_GetFirstAttribute(CWizardEntity* entity, CWizardAttribute** attribute,
                                             CWizardPropertyList** list);
SUITE_EXPORT int WINAPI FW_GetNextAttribute(CWizardEntity* entity, CWizardAttribute** attribute,
                                            CWizardPropertyList** list);
// The parent/child links of the result.
SUITE_EXPORT int WINAPI FW_GetFirstLink(CWizardLink** link, CWizardPropertyList** list);
SUITE_EXPORT int WINAPI FW_GetNextLink(CWizardLink** link, CWizardPropertyList** list);
// The attribute identifiers of a link's relationship; the cursor is the identifier's index.
SUITE_EXPORT int WINAPI FW_GetFirstLinkAttrib(CWizardLink* link, int* cursor, int* attributeId);
SUITE_EXPORT int WINAPI FW_GetNextLinkAttrib(CWizardLink* link, int* cursor, int* attributeId);
// The records of a property list in order: group, name, the type character ('S' text, 'N'
// number), the number and the text. The texts and the type pointer are the record's own.
SUITE_EXPORT int WINAPI FW_GetFirstProperty(CWizardPropertyList* list, CWizardProperty** property,
                                            char** group, char** name, char** type, int* value,
                                            char** text);
SUITE_EXPORT int WINAPI FW_GetNextProperty(CWizardPropertyList* list, CWizardProperty** property,
                                           char** group, char** name, char** type, int* value,
                                           char** text);

// A new buffer holding the wide text in the ANSI code page, one byte per code unit and a
// terminator; the caller owns it (allocated with the C run-time's malloc, freed with free).
SUITE_EXPORT char* WINAPI GetOleString(const WCHAR* text);
}
