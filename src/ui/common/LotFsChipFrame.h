#pragma once

// The compound-bet entry of the main window: per match a use box, three outcome labels under
// "首", "次", "末" (first, second and last choice; a click moves a label to the next outcome, a
// right click empties it) and a read-only edit with the chosen outcomes; above them the button
// "数字" and the selected-match counter.

#include <QJsonValue>

#include <memory>

#include "ui/common/LotTeamFrame.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFsChipModel;

class TfraLotFsChip : public TfraLotTeam
{
    Q_OBJECT

public:
    explicit TfraLotFsChip(QWidget* parent = nullptr);
    ~TfraLotFsChip() override;

    void ClearMatch(int i) override;
    void SelectAllMatch(int i) override;
    void SetMatch(int i, const QString& text) override;
    bool SetCode(const QString& text) override;
    QString GetCode() const override;
    void SetAll(const QString& text) override;
    void SelectAll() override;
    void ClearAll() override;
    void RandomSelect() override;
    // Chooses nothing; only the change step runs.
    void SmartSelect() override;
    // The teams, then the change step.
    void RefreshTeams(const QString& issue) override;

    // 14 characters: the first choice of every match, "#" where there is none.
    QString GetPrimaryBet() const;
    int GetSelCount() const;
    int GetUnselCount() const;
    QString GetSelMask();
    void SyncChecks();
    // The matches picked from the match service: nothing unless the value is an array; otherwise
    // the rows show its first 14 matches, their boxes are checked, and the change step runs.
    void LoadMatches(const QJsonValue& value);
    // The change step: the counter, the bet-entry state, the linked label's summary, the callback.
    void UpdateSelection();
    void RandomMatch(int i);

protected:
    TfraLotFsChip(QWidget* parent, std::unique_ptr<TFsChipModel> model);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void storeSelection(BetEntryState& state) override;

    TFsChipModel& model() const
    {
        return *m_model;
    }
    // Shows match i as the model holds it.
    virtual void showMatch(int i);
    void showAll();
    // A mouse button went down on the label of match i, column j.
    virtual void labelPressed(int i, int j, Qt::MouseButton button);
    // Answers a single-match change: the change step when a box changed.
    void afterMatchChange(bool boxChanged);

    QLabel* ChipLabel(int i, int j) const
    {
        return m_lblChip[size_t(i - 1)][size_t(j - 1)];
    }
    QCheckBox* UseBox(int i) const
    {
        return m_chk[size_t(i - 1)];
    }
    QLineEdit* ChipEdit(int i) const
    {
        return m_edtChip[size_t(i - 1)];
    }
    QPushButton* InputButton() const
    {
        return m_btnInput310;
    }
    QLabel* SelCountCaption() const
    {
        return m_lblSelCaption;
    }
    QLabel* SelCountLabel() const
    {
        return m_lblSelCount;
    }
    QLabel* ColumnHead(int j) const
    {
        return m_lblHead[size_t(j - 1)];
    }

private:
    void build();
    void btnInput310Click();

    std::unique_ptr<TFsChipModel> m_model;
    std::array<QCheckBox*, CurLotDef::MatchCount> m_chk{};
    std::array<QLineEdit*, CurLotDef::MatchCount> m_edtChip{};
    std::array<std::array<QLabel*, 3>, CurLotDef::MatchCount> m_lblChip{};
    std::array<QLabel*, 3> m_lblHead{};
    QPushButton* m_btnInput310 = nullptr;
    QLabel* m_lblSelCaption = nullptr;
    QLabel* m_lblSelCount = nullptr;
};
