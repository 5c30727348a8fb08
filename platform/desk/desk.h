// The desk: the one seam through which tests (and scripted runs of a program) act as the person at
// the screen. For now it answers and records message boxes and beeps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace desk {

struct MessageBoxEvent {
    std::string text;
    std::string caption;
    UINT type = 0;  // MB_* flags as passed
    int answer = 0; // IDOK, IDCANCEL, ... as returned
};

// Answers the next message boxes in order with the given button ids (one each).
SUITE_EXPORT void QueueAnswers(std::vector<int> answers);
// A handler that answers every box for which no queued answer is left; nullptr removes it.
SUITE_EXPORT void SetMessageBoxHandler(std::function<int(const MessageBoxEvent&)> handler);
// Message boxes shown since the last Reset, in order.
SUITE_EXPORT const std::vector<MessageBoxEvent>& MessageBoxes();
SUITE_EXPORT int BeepCount();
// Forgets recorded events, queued answers and the handler.
SUITE_EXPORT void Reset();
// With quiet set, unanswered boxes are not printed to stderr (they are still recorded).
SUITE_EXPORT void SetQuiet(bool quiet);

// The button a box takes when nobody answers it: its default button among those its type shows.
SUITE_EXPORT int DefaultAnswer(UINT type);

// Called by MessageBoxA and MessageBeep.
SUITE_EXPORT int ShowMessageBox(const char* text, const char* caption, UINT type);
SUITE_EXPORT void Beep();

} // namespace desk
