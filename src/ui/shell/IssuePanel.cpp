/*
 * Keeps the issue combo and the bet-entry state in step and reports issues and picked matches to
 * the window through signals. Each change of the issue ends in cbxIssueChange. Code that changes
 * the combo blocks its signals and then calls that step itself, so it runs exactly once, even if
 * the index stays the same. Picked matches are only reported here, while saving works on the match
 * list of the bet-entry state.
 */
#include "ui/shell/IssuePanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "services/IssueChoice.h"
#include "ui/services/MatchSelForm.h"

TIssuePanel::TIssuePanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlIssue"));
    auto* label = new QLabel(QStringLiteral("期号："), this);
    cbxIssue = new QComboBox(this);
    cbxIssue->setObjectName(QStringLiteral("cbxIssue"));
    cbxIssue->setMinimumContentsLength(7);
    cbxIssue->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(cbxIssue);
    RzBitBtn2 = new QPushButton(QStringLiteral("选场次"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    btnSaveIssue = new QPushButton(QStringLiteral("保存场次"), this);
    btnSaveIssue->setObjectName(QStringLiteral("btnSaveIssue"));
    lblIssueTime = new QLabel(this);
    lblIssueTime->setObjectName(QStringLiteral("lblIssueTime"));
    lblIssueTime->hide();

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(label);
    top->addWidget(cbxIssue, 1);
    top->addWidget(RzBitBtn2);
    top->addWidget(btnSaveIssue);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(lblIssueTime);

    connect(cbxIssue, &QComboBox::currentIndexChanged, this, &TIssuePanel::cbxIssueChange);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TIssuePanel::btnSelectClick);
    connect(btnSaveIssue, &QPushButton::clicked, this, &TIssuePanel::btnSaveIssueClick);
}

TIssuePanel::~TIssuePanel() = default;

void TIssuePanel::FillIssues()
{
    const QStringList items = TIssueChoice::IssueItems();
    {
        // Clearing and refilling move the current index, and each move would otherwise report an
        // issue the user never chose.
        const QSignalBlocker blocker(cbxIssue);
        cbxIssue->clear();
        cbxIssue->addItems(items);
        cbxIssue->setCurrentIndex(TIssueChoice::DefaultIndex(items));
    }
    cbxIssueChange();
}

void TIssuePanel::SelectIssue(const QString& issue)
{
    {
        const QSignalBlocker blocker(cbxIssue);
        // findText gives -1 for an issue that is not listed, which deselects just as an empty
        // issue does.
        cbxIssue->setCurrentIndex(issue.isEmpty() ? -1 : cbxIssue->findText(issue));
    }
    cbxIssueChange();
}

QString TIssuePanel::CurrentIssue() const
{
    return cbxIssue->currentText().trimmed();
}

void TIssuePanel::cbxIssueChange()
{
    const QString issue = CurrentIssue();
    // Stored even when empty, so the state does not keep an issue that is no longer selected. Only
    // the signal and the closing time are skipped then.
    BetEntry().issue = issue;
    if (issue.isEmpty()) {
        return;
    }
    emit IssueChanged(issue);
    lblIssueTime->setText(TIssueChoice::EndTimeText(issue));
}

void TIssuePanel::btnSelectClick()
{
    // The dialog works on a copy, or on an empty array if there is no match list yet, so
    // cancelling leaves the state untouched.
    QJsonArray selection = BetEntry().matchList.value_or(QJsonArray());
    if (TqmfrmmatchSel::SelectMatches(selection, window())) {
        emit MatchesChosen(selection);
    }
}

void TIssuePanel::btnSaveIssueClick()
{
    const QString number = TIssueChoice::SaveIssue(BetEntry().matchList);
    // An empty number means nothing was saved; the combo and the state stay as they are.
    if (number.isEmpty()) {
        return;
    }
    {
        const QSignalBlocker blocker(cbxIssue);
        // An issue saved again moves to the top instead of being listed twice.
        const int old = cbxIssue->findText(number);
        if (old >= 0) {
            cbxIssue->removeItem(old);
        }
        cbxIssue->insertItem(0, number);
        cbxIssue->setCurrentIndex(0);
    }
    // Set before the message box, which runs its own event loop, so the new issue is already in
    // place while the box is open. The change step follows once it is closed.
    BetEntry().issue = number;
    TShareFunc::InfoBox(TIssueChoice::SavedText());
    cbxIssueChange();
}
