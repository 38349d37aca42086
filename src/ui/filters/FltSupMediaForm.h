#pragma once

// "超级媒体过滤": the editor of the super media lines (SupMTFilter.h). The controls build one line;
// the list view holds them all, loaded from ".zsm" and bet files, the media tips, every
// drawn result and templates, and saved as ".zsm" files, media tips and templates. With "批量修改"
// checked, the range lists and the action buttons rewrite the selected rows at once. The page
// " 批量媒体过滤 " runs many ".zsm" files at once (SupMediaBatchPage.h).

#include <vector>

#include "filters/shared/SupMediaFile.h"
#include "ui/common/SupFltBase2Form.h"
#include "ui/filters/SupFltShotSetForm.h"

class QAction;
class QComboBox;
class QMenu;
class QRadioButton;
class TfraLotCodeChip;
class TfraSupMediaBatch;

// One condition line with its chip's number of single bets, for sorting.
struct TMediaSetRecord
{
    TMediaSetList Fields;
    int BetCount = 0;
};
using TArrMediaSetList = std::vector<TMediaSetRecord>;

class TfrmFltSupMedia : public TfrmSupFltBase2
{
    Q_OBJECT

public:
    explicit TfrmFltSupMedia(QWidget* parent = nullptr);
    ~TfrmFltSupMedia() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;
    QStringList ListColumns() const override;
    QString ListCell(const QString& line, int row, int column) const override;

    void LinesToRecords(bool withCounts, TArrMediaSetList& records) const;
    void RecordsToLines(const TArrMediaSetList& records);
    static QString ChipOfLine(QStringView line);
    // The check of every line, selected or not: its chip, the rules the filter reads a line by, and
    // no repeat of a name with its chip; the first failing row is selected.
    bool CheckConditions();
    // A ".zsm" file or a bet list; the list is replaced only when the file was read.
    bool LoadFilterFile(const QString& fileName);
    // The settings text as a ".zsm" file.
    bool SaveFilterFile(const QString& fileName);

    // Presets of the four range lists for n chosen matches.
    void PresetRanges(int n);
    // The commands of the list's menus, by their captions.
    void SelectAllLines(bool on);
    void InvertSelection();
    void SortByBetCount();
    void SortByName();
    // field 0 the hit range, 1 the tolerance range; bound 0 the lower, 1 the upper.
    void StepRange(int field, int bound, int step);
    void LoadFromDatabase();
    void LoadDrawHistory();
    void SaveToDatabase();
    void ApplyTemplate();
    void ImportTemplate();
    void ExportTemplate();
    void MediaNumberStat();
    // "批量条件设置": the bucket dialog, then ApplyShotSets.
    void SomeShotSet();
    // The ranges of the first bucket each line's chip falls in, over all lines or the selected
    // rows; the number of lines changed.
    int ApplyShotSets(const TArrChipShotSet& sets, bool allLines);
    // "正确度批量条件设置": the reference dialog, then ApplyReference.
    void SomeShotSetByUser();
    // Every line's ranges from its chip's expected hits on the reference code, widened by the two
    // margins (fixed point, 10000 a match); the number of lines.
    int ApplyReference(const QString& code, int64_t lower, int64_t upper);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ReloadColumns() override;
    // The kind's name: the caption also shows the last ".zsm" file, which is no part of the key.
    QString SettingsFileKey() const override;
    // Its caption, which also showed the last ".zsm" file, was the key before.
    QString EarlierSettingsFileKey(const QStringList& keys) const override;

private:
    QString rangeText(QComboBox* min, QComboBox* max) const;
    QString actionText() const;
    // The three fields after the chip as the controls give them.
    QString rangesFromControls() const;
    // The hit and tolerance ranges of the lists in order, else a warning; asked before lines are
    // built from them.
    bool rangesInOrder();
    void batchModify(QObject* sender);
    void toggleRow(const QModelIndex& index);
    void replaceLines(const QStringList& lines, int current);
    int lineBetCount(int row) const;
    void btnLoadFileClick();
    void btnSaveFileClick();
    void openMediaStat();
    QMenu* buildListMenu();

    QString m_savedCaption;
    bool m_controlsReady = false;
    bool m_presetDone = false;

    // The chips' bet counts by row, rebuilt when the lines change.
    mutable std::vector<int> m_betCounts;
    mutable uint64_t m_countRevision = ~uint64_t(0);

    QComboBox* m_cbxMTName = nullptr;
    QComboBox* m_cbxZJNumMin = nullptr;
    QComboBox* m_cbxZJNumMax = nullptr;
    QComboBox* m_cbxZJErrorMin = nullptr;
    QComboBox* m_cbxZJErrorMax = nullptr;
    QRadioButton* m_rdbKeep = nullptr;
    QRadioButton* m_rdbDelete = nullptr;
    QRadioButton* m_rdbEditMod = nullptr;
    QRadioButton* m_rdbModifyMod = nullptr;
    TfraLotCodeChip* m_fraChip = nullptr;
    QMenu* m_popLVW = nullptr;
    TfraSupMediaBatch* m_batchPage = nullptr;
};
