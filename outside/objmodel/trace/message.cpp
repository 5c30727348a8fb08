// CMessage: a message logged in the process's message log and the trace, and shown in a box.
#include "objmodel/qvmessage.h"

#include "model/internal.h"
#include "platform/win/msgbox.h"
#include "trace/trace.h"

using namespace objmodel;

CMessage::CMessage(const char* text, KDMRC code, int kind, const char* name)
    : m_text(text ? text : ""), m_code(code),
      m_kind(kind == QV_MESSAGE_WARNING || kind == QV_MESSAGE_INFORMATION ? kind
                                                                          : QV_MESSAGE_ERROR) {
    const size_t place = m_text.find("%s");
    if (place != std::string::npos) m_text.replace(place, 2, name ? name : "");
}

CMessage::~CMessage() = default;

int CMessage::Log() {
    S().messages.push_back(m_text);
    TraceEvent("Message", 0, 0, m_code, m_text);
    return static_cast<int>(S().messages.size());
}

int CMessage::Display(HWND owner, int flag) {
    if (!flag) return 0;
    return MessageBoxA(owner ? owner : S().hwnd, m_text.c_str(), "Quorvant",
                       MB_OK | static_cast<UINT>(m_kind));
}
