#pragma once

#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is a finding like a crash: print
// which one and abort, so libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The parsers trace what they read; millions of inputs would drown the
// report of the one that matters.
inline void SilenceTraces()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
}
