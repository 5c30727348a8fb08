// The run's ending.
#include "syncbridge/outcome.h"

namespace {

struct Outcome {
    bool noted = false;
    SYExitStatus status = SY_EXIT_NOTHING_RUN;
};

Outcome& TheOutcome() {
    static Outcome outcome;
    return outcome;
}

// What the driver and the units answer when a model was left as it was for these reasons.
constexpr KDMRC kExchangeWarningCancelled = 80;

} // namespace

void SYNoteEnding(SYExitStatus status) {
    TheOutcome().noted = true;
    TheOutcome().status = status;
}

int SYProgramExitStatus() {
    return TheOutcome().noted ? TheOutcome().status : SY_EXIT_NOTHING_RUN;
}

SYExitStatus SYSyncEnding(KDMRC result) {
    switch (result) {
    case 0:
        return SY_EXIT_SYNCHRONIZED;
    case QV_DECLINED:
    case QV_CANCELLED_REVIEW:
    case kExchangeWarningCancelled:
        return SY_EXIT_CANCELLED;
    case QV_NO_PERMISSION:
        return SY_EXIT_NO_RIGHTS;
    case QV_LOCKED:
    case QV_STALE: // another program changed a model after the run read it
        return SY_EXIT_IN_USE;
    default:
        return SY_EXIT_FAILED;
    }
}
