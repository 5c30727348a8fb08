/*
 * Holds the message texts and shows them: WarnColumnName formats its text into a local buffer and
 * passes it to Warn.
 */
#include "rowtable/warning.h"

#include <cstdio>

#include "platform/win/msgbox.h"

namespace rtm {

// These constants have external linkage only because the included header declares them extern;
// without that, a const at namespace scope would be local to this file.
const char* const kNullHandle = "Internal error. Null RTM handle";
const char* const kInvalidColumnName = "Internal error. Invalid RTM column name '%s'";
const char* const kNullRowHandle = "Internal error. Null row handle";
const char* const kDeletedTable = "Internal error. Reference to deleted RTM";
const char* const kInvalidRowHandle = "Internal error. Invalid row handle";
const char* const kInvalidColumnNumber = "Internal error. Invalid column number";
const char* const kRowOutOfRange = "Internal error. Row number out of range";
const char* const kShapeMismatch =
    "Internal error. Shape mismatch between accumulator and input rtm";
const char* const kInvalidKeyColumn = "Internal error. Invalid key column in 'rtm_accumulate' call";
const char* const kInvalidFileDatatype = "Invalid RTM column datatype on file";
const char* const kIncorrectFileId = "Incorrect RTM ID in file";
const char* const kNotATableFile = "File does not contain a valid RTM";
const char* const kFileReadError = "Error reading RTM data from file";
const char* const kInvalidItemCode = "Invalid RTM item code";

void Warn(const char* text) {
    MessageBoxA(nullptr, text, "RTM", MB_OK | MB_ICONEXCLAMATION);
}

void WarnColumnName(const char* name) {
    char text[128];
    // A null name becomes "" because %s needs a string. The fixed text takes 42 characters, so a
    // name of up to 85 is shown in full.
    std::snprintf(text, sizeof text, kInvalidColumnName, name ? name : "");
    Warn(text);
}

} // namespace rtm
