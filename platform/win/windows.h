// The platform's Windows API in one include, for code written against Win32.
#pragma once

#include "platform/win/types.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/crtheap.h"
#include "platform/win/datetime_format.h"
#include "platform/win/files.h"
#include "platform/win/gdi.h"
#include "platform/win/memory.h"
#include "platform/win/module.h"
#include "platform/win/msgbox.h"
#include "platform/win/profile.h"
#include "platform/win/resource.h"
#include "platform/win/syscolors.h"
#include "platform/win/threads.h"
#include "platform/win/winuser.h"
