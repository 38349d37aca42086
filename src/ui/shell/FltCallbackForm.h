#pragma once

// "过滤回收": lists the bets the last filter run removed with a check mark each, and puts the
// checked ones back into the current result list (engine/stream/RemovedBetList.h). The list is the
// window's own; the removed-bets stream stays as it is.

#include <memory>

#include "ui/common/FileBaseForm.h"

class QLabel;
class QListView;
class TRemovedBetList;
class TResultToolHost;
class TfraLotDsChip;

class TfrmFltCallback : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmFltCallback(TResultToolHost& host, QWidget* parent = nullptr);
    ~TfrmFltCallback() override;

    // Fills the list from the removed-bets stream.
    void LoadList();
    const TRemovedBetList& List() const;

    static void Execute(TResultToolHost& host, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void btnCallbackClick();
    void btnSortClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnQueryClick();
    void btnClearClick();
    // The counters and the columns after the list changed.
    void listChanged();
    void updateColumns();

    class Model;
    TResultToolHost& m_host;
    std::unique_ptr<TRemovedBetList> m_list;
    Model* m_model = nullptr;
    QListView* lstFilterTZ = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblSelect = nullptr;
    TfraLotDsChip* fraChip = nullptr;
};
