#pragma once

// The controls of the main window's result column (column ③): the grid over one page of the current
// result list and the paging bar under it. A command that changes the list runs through runOnList,
// the one copy-run-swap template (engine/stream/ResultListRun.h) behind the progress window.

#include <QString>
#include <QWidget>

#include "engine/stream/ResultListRun.h"

class QLabel;
class QLineEdit;
class QTableView;
class TResultPageModel;

class TResultPaneWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TResultPaneWidget(QWidget* parent = nullptr);
    ~TResultPaneWidget() override;

    QTableView* grid() const
    {
        return m_grid;
    }
    TResultPageModel* model() const
    {
        return m_model;
    }
    QLineEdit* pageEdit() const
    {
        return m_pageEdit;
    }
    QLabel* pageCountLabel() const
    {
        return m_pageCount;
    }

    // Draws page `page` of the current result list (on the GUI thread, like every call here).
    void showPage(int page);
    // The page count of the current result list.
    void updatePageCount();
    int page() const;
    // True when the grid shows no bet.
    bool isEmpty() const;
    // An empty grid; the list itself stays.
    void clear();
    QString betText(int row) const;

    // Runs work on a copy of the current result list behind the progress window (TResultListRun);
    // when the list took the copy, shows its first page and says listReplaced. False when there is
    // no list or the change did not complete (the run message says why).
    bool runOnList(const QString& info, TResultListRun::Work work);

Q_SIGNALS:
    // The grid's context menu at pos (grid coordinates).
    void contextMenuRequested(const QPoint& pos);
    // A row was double-clicked.
    void rowActivated();
    // runOnList took an undo snapshot (saved) or could not (not saved).
    void undoSnapshot(bool saved);
    // runOnList put a changed list in place.
    void listReplaced();

private:
    // tag -1 the page before, 1 the page after, 0 the page in the edit.
    void goToPage(int tag);

    TResultPageModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_pageEdit = nullptr;
    QLabel* m_pageCount = nullptr;
};
