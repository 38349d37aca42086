#pragma once

// "批量方案过滤校验" and "批量批量方案过滤校验": the filter check over a batch. The single bet, the
// current result list or the removed bets are judged by every plan of a batch (or every list of a
// batch of batches), and the page shows each plan's mark, the number of plans that remove the bet
// and the batch's verdict. The batch windows open them modally by name (TBatchCheckSource) and
// the check takes their list and error range; the history tab stays hidden.

#include <memory>

#include "engine/filter/BatchListFile.h"
#include "ui/analysis/FltValidateBaseForm.h"

class TBatchPlanVerdicts;
class TWindowOpeners;

class TfrmBatchFltValidate : public TfrmFltValidateBase
{
    Q_OBJECT

public:
    explicit TfrmBatchFltValidate(QWidget* parent = nullptr);
    ~TfrmBatchFltValidate() override;

    // The plans in batch order with their marks.
    void SetProjects(const TArrFltProject& projects);
    // The batch's error range; 0 and 0 while it is off.
    void SetErrRange(bool rangeOn, int min, int max);
    bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) override;

protected:
    bool UsesFilterList() const override
    {
        return false;
    }
    // The plans of the batch, loaded and prepared; null, with the reason in error, when one fails.
    virtual std::unique_ptr<TBatchPlanVerdicts> LoadPlans(QString& error);

private:
    TArrFltProject m_projects;
    bool m_rangeOn = false;
    int m_min = 0;
    int m_max = 0;
};

class TfrmBatBatFltValidate : public TfrmFltValidateBase
{
    Q_OBJECT

public:
    explicit TfrmBatBatFltValidate(QWidget* parent = nullptr);
    ~TfrmBatBatFltValidate() override;

    // The plans in batch order with their marks.
    void SetProjects(const TArrFltProject& projects);
    // The batch's error range; 0 and 0 while it is off.
    void SetErrRange(bool rangeOn, int min, int max);

    // The base's complete single bet, joined with the code of two characters when there is one
    // ("bet + code"); the bet's 14 positions are what is checked.
    QString GetSingleBet() override;
    // The part before the first "+" goes to the single bet, the rest to the code.
    void SetSingleBet(const QString& bet) override;
    bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) override;

protected:
    bool UsesFilterList() const override
    {
        return false;
    }
    // The lists of the batch, each loaded and its plans prepared; null, with the reason in error,
    // when one fails.
    virtual std::unique_ptr<TBatchPlanVerdicts> LoadLists(QString& error);

    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_edtSpecCode = nullptr;
    TArrFltProject m_projects;
    bool m_rangeOn = false;
    int m_min = 0;
    int m_max = 0;
};

// Registers both windows under the names the batch windows open them by. The opener takes the
// batch from its parent (a TBatchCheckSource), shows the check modally, frees it when it closes and
// returns the parent; nullptr when the parent is no batch window.
void RegisterBatchCheckWindows(TWindowOpeners& openers);
