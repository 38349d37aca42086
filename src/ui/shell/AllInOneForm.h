#pragma once

// "合并投注": gathers bet files and the current result list, counts for every single bet in how
// many of them it occurs (engine/stream/Merger.h), and returns the bets whose count lies within
// a range as the new current result list.

#include <memory>

#include "ui/common/FileBaseForm.h"

class QLabel;
class QSpinBox;
class QTableView;
class TMerger;
class TResultToolHost;

class TfrmAllInOne : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmAllInOne(TResultToolHost& host, QWidget* parent = nullptr);
    ~TfrmAllInOne() override;

    // Adds the records of a bet file (".txt"/".zc" text, ".zsm" media bets, anything else binary);
    // false, with a warning, when it cannot be read.
    bool AddFile(const QString& fileName);
    const TMerger& Merger() const;
    // True until bets were returned.
    bool Returned() const
    {
        return m_returned;
    }

    // Shows the window modally; true when it returned bets.
    static bool Execute(TResultToolHost& host, QWidget* parent);

private:
    void btnLoadClick();
    void btnAddResultClick();
    void btnClearClick();
    void btnSaveClick();
    void btnDoClick();
    void btnReturnResultClick();
    void lvwDestColumnClick(int column);
    void sourceChanged();
    void mergedChanged();

    class Model;
    TResultToolHost& m_host;
    std::unique_ptr<TMerger> m_merger;
    bool m_returned = true;
    Model* m_sourceModel = nullptr;
    Model* m_destModel = nullptr;
    QTableView* lvwResult = nullptr;
    QTableView* lvwDest = nullptr;
    QSpinBox* edtMin = nullptr;
    QSpinBox* edtMax = nullptr;
    QLabel* lblSourceCount = nullptr;
    QLabel* lblDestCount = nullptr;
    // The column whose sort mark lvwDest shows (-1: none) and its direction.
    int m_sortColumn = -1;
    bool m_descending = false;
};
