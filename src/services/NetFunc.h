#pragma once

// Facts of the machine that the maker's servers are told.

#include <QString>

class TNetFunc
{
public:
    TNetFunc() = delete;

    // The hardware address of the network adapter at that position (loopback and adapters without a
    // 6-byte address left out), as 12 upper-case hexadecimal digits; empty when there is none.
    static QString GetMacAddress(int adapterIndex);
    // The class of the Windows version of the old program's table; -1 on every system here.
    static int GetWinVersion();
};
