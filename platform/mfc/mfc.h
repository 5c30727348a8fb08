// The class library in one include: objects and run-time classes, strings, collections, the
// application object, module state and extension libraries, and message boxes.
#pragma once

#include "platform/mfc/diag.h"
#include "platform/mfc/object.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/winthread.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/messagebox.h"
