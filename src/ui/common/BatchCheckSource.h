#pragma once

// The batch windows open their check windows by name through TWindowOpeners:
//   "TfrmBatchFltValidate"   over a batch of plans (".zcp" entries),
//   "TfrmBatBatFltValidate"  over a batch of batches (".zcb" entries).
// The opener is handed the batch window as parent; it reads the batch from it through
// TBatchCheckSource, shows the check window modally and returns once the window has closed
// (nullptr when it could not open it).

#include <QString>

#include "engine/filter/BatchListFile.h"

class TBatchCheckSource
{
public:
    static constexpr const char* BatchCheckName = "TfrmBatchFltValidate";
    static constexpr const char* BatBatCheckName = "TfrmBatBatFltValidate";

    virtual ~TBatchCheckSource() = default;

    // The entries in list order with their marks (paths trimmed, each one existing when the check
    // opens) and the error range; Min and Max are 0 while the range is off.
    virtual TBatchList BatchCheckList() const = 0;
};
