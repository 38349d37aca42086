#pragma once

// "概率排名区间设置": the condition of the bet mode "概率区间", either ranges of probability ranks or a
// choice of the 27 probability zones, with the filter assistant and the history statistics of
// the ranks at hand.

#include <array>

#include "engine/model/ProbZoneCondition.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QWidget;

class TfrmGLQJSet : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmGLQJSet(QWidget* parent = nullptr);
    ~TfrmGLQJSet() override;

    // Shows the dialog over parent with the condition; on OK the edited condition comes back and
    // the result is true.
    static bool Execute(QString& condition, QWidget* parent = nullptr);

    // "排名|1~5;8~9;" or "区间|01,02,05"; empty when nothing is chosen.
    QString GetCondition();
    // A text without "|" changes nothing.
    void SetCondition(const QString& text);

private:
    void readControls();
    void showControls();
    // The zones or the rank pairs become usable, by the chosen kind.
    void rdbZoneClick();
    // Runs a command on the zones as the boxes show them.
    template <typename Command> void zoneCommand(Command command);
    void btnAddClick();
    void btnDeleteClick();
    void lstFilterClick(QListWidgetItem* item);
    void btnChipHelperClick();
    void btnHisStatClick();

    TProbZoneCondition m_condition;
    QRadioButton* m_rdbZone = nullptr;
    QRadioButton* m_rdbSort = nullptr;
    QWidget* m_chkgrpZone = nullptr;
    std::array<QCheckBox*, TProbZoneCondition::ZoneCount> m_zones{};
    QLineEdit* m_edtSortMin = nullptr;
    QLineEdit* m_edtSortMax = nullptr;
    QListWidget* m_lstFilter = nullptr;
};
