#pragma once

// The check window of a batch list, as the batch windows see it: they open it by name through
// TWindowOpeners ("TfrmBatchFltValidate" over plans, "TfrmBatBatFltValidate" over lists of plans),
// hand it their list and error range and show it modally. The opener makes the window without
// showing it.

#include <QString>

#include "engine/filter/BatchListFile.h"

class QWidget;

class TBatchCheckWindow
{
public:
    virtual ~TBatchCheckWindow() = default;
    // The plans (or lists) in batch order with their marks.
    virtual void SetProjects(const TArrFltProject& projects) = 0;
    // The batch's error range; the batch window passes 0 and 0 while it is off.
    virtual void SetErrRange(bool rangeOn, int min, int max) = 0;

    // Opens the check window registered under name over the batch, modally, and frees it when it
    // closes. False when no such window is registered.
    static bool ExecModal(const QString& name, const TBatchList& batch, QWidget* parent);
};
