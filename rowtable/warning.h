// The library's own report of misuse: a warning message box captioned "RTM".
#pragma once

namespace rtm {

extern const char* const kNullHandle;
extern const char* const kInvalidColumnName; // printf format with one %s
extern const char* const kNullRowHandle;
extern const char* const kDeletedTable;
extern const char* const kInvalidRowHandle;
extern const char* const kInvalidColumnNumber;
extern const char* const kRowOutOfRange;
extern const char* const kShapeMismatch;
extern const char* const kInvalidKeyColumn;
extern const char* const kInvalidFileDatatype;
extern const char* const kIncorrectFileId;
extern const char* const kNotATableFile;
extern const char* const kFileReadError;
extern const char* const kInvalidItemCode;

void Warn(const char* text);
// "Internal error. Invalid RTM column name '%s'", cut to 127 characters.
void WarnColumnName(const char* name);

} // namespace rtm
