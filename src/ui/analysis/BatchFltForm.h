#pragma once

// The batch windows: a list of plan files (or of batch lists) run together over the current result
// list, a bet surviving when the plans that remove it are marked for tolerance and their number
// lies inside the range. "批量方案过滤" (TfrmBatchFlt) runs ".zcp" plans and keeps its list as
// ".zcb"; "批量批量方案过滤" (TfrmBatBatFlt) runs ".zcb" lists and keeps its list as ".zbb". Each
// keeps its last list in the program folder between uses. "过滤校验" opens the batch's check window
// by name (ui/common/BatchCheckSource.h).

#include <functional>

#include "engine/filter/BatchFltFactory.h"
#include "ui/common/BatchCheckSource.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TfrmBaseBatchFlt : public TfrmFileBase, public TBatchCheckSource
{
    Q_OBJECT

public:
    ~TfrmBaseBatchFlt() override;

    // Called after a run put new lists in place, to show page 1 with refreshed counts.
    void SetOnResultChanged(std::function<void()> callback)
    {
        m_onResultChanged = std::move(callback);
    }
    // Called before a run puts new lists in place, with whether the old list went into the undo
    // ring.
    void SetOnBackupDone(std::function<void(bool)> callback)
    {
        m_onBackupDone = std::move(callback);
    }

    // Fills the window from a list file; false, the window as it was and the reason in error, when
    // it does not exist, cannot be read or is no batch list.
    bool LoadList(const QString& fileName, QString* error = nullptr);
    // Writes the window's list with its range (when on) to the file; false, with a message shown,
    // when it cannot be written.
    bool SaveList(const QString& fileName);
    // The list as the window shows it: entries with their marks, the range from the box and edits.
    TBatchList CurrentList() const;

    // Reads the list to run or check: empty when it is ready, else why not (a file that is missing
    // or is no plan, or no list, of the window's kind).
    QString CollectProjects();
    TBatchList BatchCheckList() const override;

    // The last list's file in the program folder.
    QString LastListFile() const;
    // Writes the list to the last list's file for the next opening, leaving out, and naming in one
    // box, the entries that file cannot hold.
    void KeepLastList();

protected:
    struct FileKinds
    {
        QString itemFilter;
        QString listFilter;
        QString listExt;
        QString lastList;
        // "过滤方案" or "批量过滤方案": the tab and the labels.
        QString itemName;
        // The check window's name in the window registry.
        const char* checkWindow = nullptr;
        TBatchItems items = TBatchItems::Plans;
    };

    TfrmBaseBatchFlt(const FileKinds& kinds, QWidget* parent);

    // The run over the collected list; returns the text to show.
    virtual QString RunBatch();
    void done(int result) override;

    const FileKinds m_kinds;
    TBatchList m_projects;

private:
    void buildWindow();
    void addEntry(const TFltProjectSet& entry);
    void updateCount();
    void chkCanErrClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnMoveClick(int by);
    void btnClearClick();
    void btnMarkAllClick(bool marked);
    void btnLoadClick();
    void btnSaveClick();
    void btnFltValidateClick();
    void btnOKClick();
    void btnHelpClick();

    std::function<void()> m_onResultChanged;
    std::function<void(bool)> m_onBackupDone;
    QTabWidget* m_tabs = nullptr;
    QListWidget* lstFileList = nullptr;
    QLabel* lblFileCount = nullptr;
    QCheckBox* chkCanErr = nullptr;
    QSpinBox* edtCanErr1 = nullptr;
    QSpinBox* edtCanErr2 = nullptr;
};

// "批量方案过滤": ".zcp" plans, lists ".zcb", last list "LastBat.tmp".
class TfrmBatchFlt : public TfrmBaseBatchFlt
{
    Q_OBJECT

public:
    explicit TfrmBatchFlt(QWidget* parent = nullptr);
};

// "批量批量方案过滤": ".zcb" lists, lists ".zbb", last list "LastBB.tmp".
class TfrmBatBatFlt : public TfrmBaseBatchFlt
{
    Q_OBJECT

public:
    explicit TfrmBatBatFlt(QWidget* parent = nullptr);
};
