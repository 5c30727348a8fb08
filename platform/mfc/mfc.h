// The class library in one include: objects and run-time classes, strings, collections, the
// application object, module state and extension libraries, message boxes, windows and message
// maps, dialogs and data exchange, controls, device contexts, GDI objects and menus; frames,
// views, control bars, splitters and property sheets.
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
#include "platform/mfc/frameids.h"
#include "platform/mfc/commonctrls.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/view.h"
#include "platform/mfc/controlbar.h"
#include "platform/mfc/splitter.h"
#include "platform/mfc/propsheet.h"
