#pragma once

// "过滤校验": the filter check of the program. Checks the filters of the main window's plan against
// one bet, the current result list or the removed bets (per-bet page), or against the drawn results
// of a range of issues (history page). Two single windows, found by name: "frmFltValidate" for the
// three list checks and "frmHisValidate" for the history check.

#include "ui/analysis/FltValidateBaseForm.h"

class TfrmFltValidate : public TfrmFltValidateBase
{
    Q_OBJECT

public:
    explicit TfrmFltValidate(QWidget* parent = nullptr);
    ~TfrmFltValidate() override;

    // The menu's way in; page is the tab: 0 "单注校验", 1 "过滤前校验", 2 "被滤除注校验", 3
    // "历史开奖校验". Page 3 opens the window "frmHisValidate" with its history tab and range, the
    // others "frmFltValidate"; each is made on first use and kept until FreeInstances. Returns the
    // window, shown in front.
    static TfrmFltValidate* ShowPage(int page);
    // The window of that name, if it has been made.
    static TfrmFltValidate* Instance(const QString& name);
    // Closes both windows (their single bet is saved) and frees them; the main window calls it when
    // it closes.
    static void FreeInstances();

    // The trimmed text padded with "#" to 14 positions; with "自动转换为任N场结果" checked, cut to the
    // matches chosen in the bet entry. Never empty.
    QString GetSingleBet() override;
    bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) override;

    // "转换": the single bet cut to the matches chosen in the bet entry.
    void btnAdjustChipClick();
    // The history check over the issue range.
    void btnValidateHisClick();
};
