// Whether the session's login may apply a synchronization's script. The script's updates are made
// in the target, and the synchronization itself writes into the process model whichever side it
// is: the mirrors' links, the Zelmo-only marks and the repository flag. A synchronization that
// cannot make all of it is not applied at all: a part of it would leave the two models out of
// step while the run reported them synchronized.
//
// The login needs every update of the script (the library marks those its rights prohibit in the
// target), and "Update" on the process model whenever the run writes there: when the script
// changes anything, or the model was never synchronized (its repository flag is still 0).
#pragma once

#include "objmodel/qvupdate.h"
#include "platform/mfc/cstring.h"

class CQVPluginRepository;

// 0 when the login may apply the script to the target beside the source; otherwise
// QV_NO_PERMISSION with the reason, a line for the person, in *why.
SUITE_EXPORT KDMRC SYCheckRights(CQVPluginRepository* repository, CQVUpdateScript* script,
                                 CQVObject* target, CQVObject* source, CString* why);
