#pragma once

// The page " 批量媒体过滤 " of the super media editor: a list of ".zsm" files run together over the
// current result list ("过 滤", the main window's filter run) or checked bet by bet ("批量校验"),
// kept in ".flt" files. Its panel pnlPLMT, with the total tolerance and the run buttons, takes the
// place of the dialog's own buttons while the page is shown.
//
// Both commands replace the context's filter list with the batch, one "超级媒体过滤" per file in
// the tolerance group (SupMediaBatch.h); the main window builds its list from its filter pane again
// before its own next run.

#include <QStringList>
#include <QWidget>

#include "engine/filter/FilterFactoryBase.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TfrmFltBase;

class TfraSupMediaBatch : public QWidget
{
    Q_OBJECT

public:
    // The ".flt" files are read and written through the owner's dialogs; "关 闭" closes it.
    TfraSupMediaBatch(TfrmFltBase& owner, QWidget* parent);
    ~TfraSupMediaBatch() override;

    // pnlPLMT, for the owner to place; hidden until the page is shown.
    QWidget* ToolPanel() const
    {
        return m_pnlPLMT;
    }

    QStringList Files() const;
    // (box checked, minimum, maximum); unchecked gives (false, 0, 0).
    TTotalTol TotalTol() const;

    void btnAddFileClick();
    void btnDeleteFileClick();
    void btnClearFileClick();
    void lstFltFilesClick();
    void mnuSaveFltClick();
    void mnuLoadFltClick();
    void chkPLMTClick();
    void btnSupMTFltClick();
    void btnBatValidateClick();

private:
    // The panel's tolerance range in order while it is on, else a warning.
    bool toleranceInOrder();
    QWidget* createToolPanel();
    void appendFiles(const QStringList& files);
    void updateCounter();
    // The context's filter list becomes the batch with the panel's total tolerance.
    void fillFilterList() const;

    TfrmFltBase& m_owner;
    QListWidget* m_lstFltFiles = nullptr;
    QLabel* m_lblFileCount = nullptr;
    QWidget* m_pnlPLMT = nullptr;
    QCheckBox* m_chkPLMT = nullptr;
    QSpinBox* m_edtPLMTMin = nullptr;
    QSpinBox* m_edtPLMTMax = nullptr;
    QPushButton* m_btnSupMTFlt = nullptr;
    QPushButton* m_btnBatValidate = nullptr;
};
