// The class library in one include: objects and run-time classes, strings, collections, the
// application object, module state and extension libraries, message boxes, windows and message
// maps, dialogs and data exchange, controls, device contexts, GDI objects and menus.
#pragma once

#include "platform/mfc/diag.h"
#include "platform/mfc/object.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/collections.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/winthread.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/wnd.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/gdiobj.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/waitcursor.h"
