#pragma once

// "开奖过滤": the base of the editors whose filters compare bets with the drawn history. Beside the
// kind's controls it lists the drawn issues of the lottery database, newest first, as a reminder
// that the filter is only as good as that history.

#include "ui/common/FltBaseForm.h"

class QTableWidget;

class TfrmFltKjBase : public TfrmFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltKjBase(QWidget* parent = nullptr);
    ~TfrmFltKjBase() override;

    // Reads the drawn issues into the list; false, with the reason shown, when they cannot be read.
    bool LoadIssues();

    QTableWidget* IssueGrid() const
    {
        return m_dbgKJHis;
    }

protected:
    // Where the kind's controls go, above the list of draws.
    QVBoxLayout* KindLayout() const
    {
        return m_kindLayout;
    }

    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_kindLayout = nullptr;
    QTableWidget* m_dbgKJHis = nullptr;
    bool m_loaded = false;
};
