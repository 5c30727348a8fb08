// CMessage: a message of the library or of a host about an operation that failed or needs the
// user's attention. Log appends it to the process's message log (QVGetMessageText, numbered from
// 1) and, while the session traces, to the repository's trace; Display shows it in a message box
// through the platform, so that the desk can answer it.
//
// The text may hold one "%s", which takes the name given with it (an object's name); any other
// "%" stays as it is, so a name or text from outside is never read as a format.
#pragma once

#include <string>

#include "objmodel/qvtypes.h"

// Kinds of message: the icon of its box.
#define QV_MESSAGE_ERROR 16
#define QV_MESSAGE_WARNING 48
#define QV_MESSAGE_INFORMATION 64

class SUITE_EXPORT CMessage {
  public:
    // kind: QV_MESSAGE_ERROR, QV_MESSAGE_WARNING or QV_MESSAGE_INFORMATION (any other value
    // counts as an error).
    CMessage(const char* text, KDMRC code, int kind, const char* name);
    virtual ~CMessage();

    // The text with the name in place of its "%s".
    const char* GetText() const { return m_text.c_str(); }
    KDMRC GetCode() const { return m_code; }
    int GetKind() const { return m_kind; }

    // Appends the message to the message log, and to the trace (operation "Message", the code
    // as its result) while the session traces. Its number in the log.
    virtual int Log();
    // flag non-zero: shows the text in a message box with an OK button and the kind's icon,
    // owned by owner (null: the window given at start-up), and returns the box's answer;
    // flag 0 shows nothing and returns 0.
    virtual int Display(HWND owner, int flag);

  private:
    std::string m_text;
    KDMRC m_code;
    int m_kind;
};
