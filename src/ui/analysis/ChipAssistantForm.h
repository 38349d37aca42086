#pragma once

// "投注助手": the matches of the current issue judged from the football match archive. Head-to-head
// records of the two teams of a match, each team's home, away and league record, score tables,
// trends and histograms of a team's results and goals, and the league tables of five leagues.
// The range is a season, all seasons or a span of days instead of an issue range. One window
// shown without blocking, found by its name.

#include "analysis/ChipAssistTables.h"
#include "ui/analysis/StatForm.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QToolBox;
class QButtonGroup;

class TfrmChipAssistant : public TfrmStat
{
    Q_OBJECT

public:
    static constexpr const char* WindowName = "frmChipAssistant";

    explicit TfrmChipAssistant(QWidget* parent = nullptr);
    ~TfrmChipAssistant() override;

    // The window of that name when one is open, else a new one; shown and brought to the front.
    static TfrmChipAssistant* ShowNamed(QWidget* parent = nullptr);

    // Chooses the match (0-based) and shows the head-to-head record; an index outside the fixture
    // does nothing.
    void SelectMatch(int index);
    // Reads the fixture of the main window's current issue into the match list.
    void LoadIssue();
    // The range the choices of the range panel make.
    TMatchRange CurrentRange() const;
    // The actions "生成网页" runs, in order.
    const QList<QAction*>& HistoryActions() const
    {
        return m_actHistory;
    }
    // Writes a page per history action into "soft/www/" of the program folder; the number of
    // pages, 0 with the reason in error when one could not be written.
    int CreateWebPages(QString& folder, QString* error);

protected:
    void RunStat(int statId) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createRangePanel();
    void addGroup(const char* name, const QString& caption, const QList<QAction*>& items);
    const TTeamVs* currentMatch() const;
    void showMatchList(int id);
    // The strip under the display names what an empty page or chart lacks.
    void showMissing(int id);
    void cbxTeamChange();
    void cbxFwTypeChange();
    void btnCreateAllClick();

    TMatchRange m_range;
    TArrTeamVs m_fixture;
    QList<QAction*> m_actHistory;

    QComboBox* m_cbxFwType = nullptr;
    QComboBox* m_cbxSeason = nullptr;
    QWidget* m_pnlDateFW = nullptr;
    QDateEdit* m_dtmStart = nullptr;
    QDateEdit* m_dtmEnd = nullptr;
    QComboBox* m_cbxTeam = nullptr;
    QPushButton* m_btnCreateAll = nullptr;
    QToolBox* m_gbarLeft = nullptr;
    QButtonGroup* m_itemButtons = nullptr;
};
