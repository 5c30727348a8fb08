// The engine's texts for its error codes.
#include "outside/codebase/codebase.h"

namespace codebase {

const char* ErrorText(int code) {
    switch (code) {
    case Error::kClose:
        return "Closing File";
    case Error::kCreate:
        return "Creating File";
    case Error::kLength:
        return "Invalid Field Length";
    case Error::kOpen:
        return "Opening File";
    case Error::kPermission:
        return "Permission Denied";
    case Error::kRead:
        return "Reading File";
    case Error::kSeek:
        return "Positioning in File";
    case Error::kWrite:
        return "Writing to File";
    case Error::kData:
        return "File is not a Data File";
    case Error::kFieldName:
        return "Invalid Field Name";
    case Error::kFieldType:
        return "Invalid Field Type";
    case Error::kRecordLength:
        return "Record Length too Large";
    case Error::kValueWidth:
        return "Value too Wide for Field";
    case Error::kIndex:
        return "Not a Correct Index File";
    case Error::kTagName:
        return "Invalid Tag Name";
    case Error::kExpression:
        return "Expression Error";
    case Error::kMemo:
        return "Memo File Error";
    case Error::kParameter:
        return "Invalid Parameter";
    case Error::kMemory:
        return "Out of Memory";
    default:
        return "Unexpected Error";
    }
}

} // namespace codebase
