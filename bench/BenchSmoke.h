#pragma once

#include <QtGlobal>

// A smoke run (scripts/bench NAME --smoke, which sets NORVA_BENCH_SMOKE) only
// shows that a benchmark still runs to its end: small sizes, one round, and
// a figure that means nothing.
inline bool BenchSmokeRun()
{
    return !qEnvironmentVariableIsEmpty("NORVA_BENCH_SMOKE");
}

inline int BenchRounds(int measured)
{
    return BenchSmokeRun() ? 1 : measured;
}
