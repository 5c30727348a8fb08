// The collection classes: arrays, lists, maps and their type-safe pointer wrappers.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/map.h"
#include "platform/mfc/typedptr.h"
