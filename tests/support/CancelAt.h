#pragma once

// A progress sink that presses Cancel once the bar reaches a position.

#include <cstdint>

#include "engine/base/Progress.h"

class CancelAt : public ProgressSink
{
public:
    explicit CancelAt(int64_t position)
        : m_position(position)
    {
    }

protected:
    void doSetPosition(int64_t value, bool) override
    {
        if (value >= m_position) {
            StopFlag().store(true);
        }
    }

private:
    int64_t m_position;
};
