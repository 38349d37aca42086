#pragma once

// The issue panel at the top of column ①: "期号：" with the issue combo (cbxIssue), "选场次"
// (RzBitBtn2), "保存场次" (btnSaveIssue) and the closing-time label (lblIssueTime, hidden). It keeps
// the current issue of the bet-entry state; the window shows the matches it reports.

#include <QJsonArray>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class TIssuePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TIssuePanel(QWidget* parent = nullptr);
    ~TIssuePanel() override;

    // "显示当前期号": the issues of the database, the one current yesterday selected, then the
    // change step.
    void FillIssues();
    // Selects the item equal to the issue (none when it is not listed), then the change step.
    void SelectIssue(const QString& issue);
    // The trimmed text of the combo.
    QString CurrentIssue() const;

    QComboBox* IssueCombo() const
    {
        return cbxIssue;
    }

signals:
    // The change step found an issue: the window shows its matches.
    void IssueChanged(const QString& issue);
    // "选场次" closed with OK: the window takes the picked matches as its match list.
    void MatchesChosen(const QJsonArray& matches);

private:
    void cbxIssueChange();
    void btnSelectClick();
    void btnSaveIssueClick();

    QComboBox* cbxIssue = nullptr;
    QPushButton* RzBitBtn2 = nullptr;
    QPushButton* btnSaveIssue = nullptr;
    QLabel* lblIssueTime = nullptr;
};
