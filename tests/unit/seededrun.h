#pragma once
// A seeded random run's seed and length: TSUZURIPO_SEED and TSUZURIPO_EVENTS when set, so that
// `make soak` runs it long and a failing seed can be replayed.
#include <QtGlobal>

struct SeededRun {
    quint32 seed;
    int events;
};

inline SeededRun seededRun(int events)
{
    return {qEnvironmentVariableIsSet("TSUZURIPO_SEED")
                ? quint32(qEnvironmentVariableIntValue("TSUZURIPO_SEED"))
                : 20261220u,
            qEnvironmentVariableIsSet("TSUZURIPO_EVENTS")
                ? qEnvironmentVariableIntValue("TSUZURIPO_EVENTS")
                : events};
}
