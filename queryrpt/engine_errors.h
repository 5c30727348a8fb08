// The engine's automation errors: the codes 1000-1024 with their messages in the string table,
// how a member raises one, and the process-wide switch that also shows each error in a message
// box.
//
// RaiseEngineError(code, iid) looks the code's message up (a code outside the table takes the
// "unknown automation exception" text) and hands it to SetEngineErrorInfo, which fills an error
// record (interface GUID, source, description, help file and context) and gives it to the error
// sink, the seam behind which the thread's error information is installed. Without a sink of the
// caller's the record becomes the thread's error information (CreateErrorInfo, SetErrorInfo),
// where a late-bound caller's EXCEPINFO and an early-bound caller's GetErrorInfo find it, and is
// kept as the last error raised (LastEngineError). Both return DISP_E_EXCEPTION, or the sink's
// failure (nothing is then shown).
//
// HRESULTs that members return without raising (E_ACCESSDENIED, E_NOTIMPL, E_POINTER, ...) leave
// the record as it was.
#pragma once

#include <cstdint>

#include "platform/mfc/cstring.h"
#include "platform/ole/unknwn.h"

enum ENGINE_ERROR : int32_t {
    QE_INTERNAL = 1000,
    QE_NOT_SUPPORTED = 1001,
    QE_OBJECT_CLOSED = 1002,
    QE_DRIVER_ATTACH = 1003,
    QE_NO_SUCH_FILE = 1004,
    QE_FILE_ERROR = 1005,
    QE_IN_COLLECTION = 1006,
    QE_NOT_IN_COLLECTION = 1007,
    QE_READ_ONLY = 1008,
    QE_NO_SUCH_FIELD = 1009,
    QE_NO_SUCH_ROW = 1010,
    QE_UNKNOWN_DATA_TYPE = 1011,
    QE_CANNOT_APPEND = 1012,
    QE_NOT_READABLE = 1013,
    QE_NOT_BLOB = 1014,
    QE_BAD_FIELD_TYPE = 1015,
    QE_DATASET_CLOSED = 1016,
    QE_BAD_INDEX = 1017,
    QE_NO_PARENT = 1018,
    QE_NO_FILE_NAME = 1019,
    QE_BAD_FILE_NAME = 1020,
    QE_NO_FIELDS = 1021,
    QE_NOT_WRITABLE = 1022,
    QE_FIELD_UNDEFINED = 1023,
    QE_BAD_CALCULATION = 1024,
};

// String ids of the texts that are no error messages.
#define IDS_ENGINE_SOURCE 1000         // "Tyblet": the source of every error
#define IDS_ENGINE_UNKNOWN_ERROR 1001  // the message of a code outside the table
#define IDS_ENGINE_MESSAGE_PREFIX 1019 // what the message box puts before the message
#define IDS_NO_FORMULA_CONTEXT 1028    // a formula with nothing to compile it against

// The string id of a code's message.
UINT EngineErrorStringId(int32_t code);

// What a raised error carries.
struct ENGINE_ERROR_RECORD {
    GUID guid{};
    CString source;
    CString description;
    CString helpFile;
    DWORD helpContext = 0;
};

// Where raised errors go. Install returns S_OK once the record is the thread's error
// information, or the failure that kept it from being so.
class CEngineErrorSink {
  public:
    virtual ~CEngineErrorSink();
    virtual HRESULT Install(const ENGINE_ERROR_RECORD& record) = 0;
};
// Replaces the sink (nullptr: the built-in one that installs the record and keeps it); returns the
// previous sink of the caller's, or nullptr.
CEngineErrorSink* SetEngineErrorSink(CEngineErrorSink* sink);

// The built-in sink's record: the last error raised, or null when none was
// raised since the last ClearLastEngineError.
const ENGINE_ERROR_RECORD* LastEngineError();
void ClearLastEngineError();

HRESULT RaiseEngineError(int32_t code, const GUID& iid);
// Null texts: no description, the engine's source, no help file.
HRESULT SetEngineErrorInfo(const GUID& iid, const char* source, const char* description,
                           const char* helpFile, DWORD helpContext);
// SetEngineErrorInfo with the engine's source and a message from the string table, or a text.
HRESULT RaiseEngineMessage(UINT stringId, const GUID& iid);
HRESULT RaiseEngineText(const char* description, const GUID& iid);

// The process-wide switch: nonzero shows every raised error in a message box too.
int32_t DisplayExceptions();
void SetDisplayExceptions(int32_t value);
