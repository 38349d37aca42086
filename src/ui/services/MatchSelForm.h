#pragma once

// "选择场次": picks up to 14 matches of an issue from the match service and hands them back as a
// JSON array of match objects. The requests run behind the progress window, whose Cancel ends them
// and leaves the window as it was.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "ui/common/BaseForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TqmfrmmatchSel : public TfrmBase
{
    Q_OBJECT

public:
    explicit TqmfrmmatchSel(QWidget* parent = nullptr);
    ~TqmfrmmatchSel() override;

    // Lets the user pick matches, starting from the selection given; on OK the selection takes the
    // picked matches. Without an API host it says the feature is not configured. True on OK.
    static bool SelectMatches(QJsonArray& selection, QWidget* parent = nullptr);

    // Fills the issue box from the service and loads the first issue.
    void LoadIssues();
    // Fills the grid with the matches of the issue in the issue box.
    void LoadMatches();
    // Checks the matches of the array that the loaded issue offers, switching to its issue first.
    void SetSelection(const QJsonValue& value);
    // The match objects of the checked rows, in row order.
    QJsonArray GetSelection() const;
    int CheckedCount() const;

private:
    void cbbIssueChange();
    void sg1CheckBoxChange();
    void btnOKClick();
    void btnClearClick();
    void showCount();
    void warn(const QString& text);
    // Grid row of match i of the day's list (row 0 is the header).
    static int rowOf(qsizetype match);

    QComboBox* m_cbbIssue = nullptr;
    QLabel* m_lblCount = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnClose = nullptr;
    QTableWidget* m_sg1 = nullptr;
    QString m_issue = QStringLiteral("0");
    QJsonArray m_matches;
    bool m_filling = false;
};
