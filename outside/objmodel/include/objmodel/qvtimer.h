// CQVTimer: a stopwatch on the platform clock that a unit load hands to
// CQVRepository::ShowTiming to report how long its steps took.
//
// Constructed running (start 1) or stopped; Start restarts it, Elapsed reads the milliseconds
// since the start rounded down to the resolution, Lap reads them and restarts. Each call costs
// one read of the clock.
#pragma once

#include <stdint.h>

#include "platform/win/types.h"

class SUITE_EXPORT CQVTimer {
  public:
    // start non-zero: running from now. resolutionMs (at least 1) is the step the readings are
    // rounded down to.
    CQVTimer(int start, long resolutionMs);
    virtual ~CQVTimer();
    void Start();
    int IsRunning() const { return m_bRunning; }
    // Milliseconds since the start (0 when stopped), rounded down to the resolution.
    long Elapsed() const;
    // Elapsed, then restarts.
    long Lap();
    long GetResolution() const { return m_nResolution; }

  private:
    int m_bRunning;
    long m_nResolution;
    int64_t m_nStartMs; // platform clock, milliseconds since 1970
};
