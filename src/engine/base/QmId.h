#pragma once

// Object ids: 24 lower-case hex digits made of the time (8), a machine part (6), the thread (4) and
// a counter (6), so names made from them never collide between running copies of the program.

#include <QString>

#include <cstdint>

// A new object id.
QString GenId();

// The machine part from a computer name: digits and letters folded into 24 bits, others skipped.
uint32_t MachinePartFromName(const QString& name);

// The machine part this process uses: the first six hex digits of /etc/machine-id, or the hash of
// the host name when that cannot be read.
uint32_t MachinePart();
