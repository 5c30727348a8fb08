// Diagnostics of the class library: ASSERT, VERIFY and TRACE.
//
// In a debug build (NDEBUG not defined) a failed ASSERT prints "Assertion failed: <file>(<line>)"
// to standard error and execution goes on, as it would after the user dismissed the original
// assertion box with "Ignore"; TRACE prints to standard error while tracing is switched on
// (AfxEnableTrace, off by default). In a release build ASSERT does nothing and does not evaluate
// its argument; VERIFY always evaluates it; TRACE's arguments are not evaluated.
#pragma once

#include "platform/win/types.h"

SUITE_EXPORT BOOL AfxAssertFailedLine(LPCSTR fileName, int line);
SUITE_EXPORT void AfxTrace(LPCSTR format, ...);
// Switches TRACE output on or off; returns the previous setting.
SUITE_EXPORT BOOL AfxEnableTrace(BOOL enable);

#ifndef NDEBUG
#define ASSERT(f)                                                                                  \
    do {                                                                                           \
        if (!(f)) ::AfxAssertFailedLine(__FILE__, __LINE__);                                       \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define TRACE ::AfxTrace
#define DEBUG_ONLY(f) (f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define TRACE 1 ? (void)0 : ::AfxTrace
#define DEBUG_ONLY(f) ((void)0)
#endif

#define TRACE0(sz) TRACE("%s", sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)

// An object is valid when it is not null and its own AssertValid finds nothing wrong.
#define ASSERT_VALID(pOb)                                                                          \
    do {                                                                                           \
        ASSERT((pOb) != nullptr);                                                                  \
        DEBUG_ONLY((pOb)->AssertValid());                                                          \
    } while (0)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
