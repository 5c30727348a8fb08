// CQVTimer on the platform clock (a test that pins the clock reads fixed times).
#include "objmodel/qvtimer.h"

#include "platform/win/clock.h"

CQVTimer::CQVTimer(int start, long resolutionMs)
    : m_bRunning(0), m_nResolution(resolutionMs > 0 ? resolutionMs : 1), m_nStartMs(0) {
    if (start) Start();
}

CQVTimer::~CQVTimer() = default;

void CQVTimer::Start() {
    m_bRunning = 1;
    m_nStartMs = platform::clock::Now();
}

long CQVTimer::Elapsed() const {
    if (!m_bRunning) return 0;
    const int64_t ms = platform::clock::Now() - m_nStartMs;
    if (ms <= 0) return 0;
    return static_cast<long>(ms - ms % m_nResolution);
}

long CQVTimer::Lap() {
    const long ms = Elapsed();
    Start();
    return ms;
}
