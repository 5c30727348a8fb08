// Raising the engine's automation errors.
#include "queryrpt/engine_errors.h"

#include <string>
#include <string_view>

#include "platform/mfc/messagebox.h"
#include "platform/ole/errorinfo.h"
#include "platform/win/codepage.h"
#include "queryrpt/dataset_strings.h"

namespace {

// {code, string id} pairs, searched from the start; the pair with code 0 ends the table.
struct ERROR_ENTRY {
    int32_t code;
    UINT stringId;
};
constexpr ERROR_ENTRY kErrorTable[] = {
    {1000, 1002}, {1001, 1003}, {1002, 1004}, {1003, 1005}, {1004, 1006}, {1005, 1007},
    {1006, 1008}, {1007, 1009}, {1008, 1010}, {1009, 1011}, {1010, 1012}, {1011, 1013},
    {1012, 1014}, {1013, 1015}, {1014, 1016}, {1015, 1017}, {1016, 1018}, {1017, 1020},
    {1018, 1021}, {1019, 1022}, {1020, 1023}, {1021, 1024}, {1022, 1025}, {1023, 1026},
    {1024, 1027}, {0, 0}};

// A text for the error information: null for an empty one.
std::u16string Wide(const CString& text) {
    return platform::AnsiToWide(std::string_view(text, static_cast<size_t>(text.GetLength())));
}
LPOLESTR TextOrNull(std::u16string& text) {
    return text.empty() ? nullptr : text.data();
}

// Installs the record as the thread's error information (CreateErrorInfo, then SetErrorInfo)
// and keeps it as the thread's last error.
class CRecordingSink : public CEngineErrorSink {
  public:
    HRESULT Install(const ENGINE_ERROR_RECORD& record) override {
        ICreateErrorInfo* create = nullptr;
        HRESULT hr = CreateErrorInfo(&create);
        if (FAILED(hr)) return hr;
        std::u16string description = Wide(record.description);
        std::u16string source = Wide(record.source);
        std::u16string helpFile = Wide(record.helpFile);
        create->SetGUID(record.guid);
        create->SetDescription(TextOrNull(description));
        create->SetSource(TextOrNull(source));
        create->SetHelpFile(TextOrNull(helpFile));
        create->SetHelpContext(record.helpContext);
        IErrorInfo* info = nullptr;
        hr = create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        if (SUCCEEDED(hr)) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
        if (FAILED(hr)) return hr;
        last_ = record;
        has_ = true;
        return S_OK;
    }
    const ENGINE_ERROR_RECORD* Last() const { return has_ ? &last_ : nullptr; }
    void Clear() { has_ = false; }

  private:
    ENGINE_ERROR_RECORD last_;
    bool has_ = false;
};

// The thread's error information is the platform's (SetErrorInfo); the engine keeps only the last
// record it raised, for in-process callers. The engine runs on its clients' thread and locks
// nothing, so a plain object serves (a thread-local one would be dynamic TLS of the server
// module, which is loaded and unloaded at run time).
CRecordingSink g_recording;
CEngineErrorSink* g_sink = nullptr;
int32_t g_displayExceptions = 0;

} // namespace

CEngineErrorSink::~CEngineErrorSink() = default;

UINT EngineErrorStringId(int32_t code) {
    for (const ERROR_ENTRY* entry = kErrorTable; entry->code != 0; ++entry)
        if (entry->code == code) return entry->stringId;
    return IDS_ENGINE_UNKNOWN_ERROR;
}

CEngineErrorSink* SetEngineErrorSink(CEngineErrorSink* sink) {
    CEngineErrorSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

const ENGINE_ERROR_RECORD* LastEngineError() {
    return g_recording.Last();
}

void ClearLastEngineError() {
    g_recording.Clear();
}

HRESULT SetEngineErrorInfo(const GUID& iid, const char* source, const char* description,
                           const char* helpFile, DWORD helpContext) {
    ENGINE_ERROR_RECORD record;
    record.guid = iid;
    if (description) record.description = description;
    record.source = source ? CString(source) : LoadEngineString(IDS_ENGINE_SOURCE);
    if (helpFile) record.helpFile = helpFile;
    record.helpContext = helpContext;
    CEngineErrorSink* sink = g_sink ? g_sink : &g_recording;
    const HRESULT hr = sink->Install(record);
    if (FAILED(hr)) return hr;
    if (g_displayExceptions) {
        CString text = LoadEngineString(IDS_ENGINE_MESSAGE_PREFIX);
        text += record.description;
        AfxMessageBox(text, MB_OK, 0);
    }
    return DISP_E_EXCEPTION;
}

HRESULT RaiseEngineMessage(UINT stringId, const GUID& iid) {
    const CString message = LoadEngineString(stringId);
    return RaiseEngineText(message, iid);
}

HRESULT RaiseEngineText(const char* description, const GUID& iid) {
    const CString source = LoadEngineString(IDS_ENGINE_SOURCE);
    return SetEngineErrorInfo(iid, source, description, nullptr, 0);
}

HRESULT RaiseEngineError(int32_t code, const GUID& iid) {
    return RaiseEngineMessage(EngineErrorStringId(code), iid);
}

int32_t DisplayExceptions() {
    return g_displayExceptions;
}

void SetDisplayExceptions(int32_t value) {
    g_displayExceptions = value;
}
