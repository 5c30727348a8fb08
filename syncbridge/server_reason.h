// Why the repository's server last refused a call, in the person's words, when the server says
// why: the database stayed busy longer than the program waits, or the login lacks the rights.
#pragma once

#include <string>

// The reason, or empty when the last refusal (if any) gives none.
std::string SYServerReason();
// Whether the last refusal was a database that stayed busy.
bool SYServerStayedBusy();
// Whether the last refusal was for the login's lack of rights.
bool SYServerDenied();
