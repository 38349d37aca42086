#include "ui/filters/FZDTForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/Filter.h"

namespace {

    // The item at the position the text names, items counting from 0; none for a text that is no
    // whole number or a position outside the list.
    void selectPosition(QComboBox* combo, QStringView text)
    {
        int position = -1;
        if (!TFilter::ParseDecimal(text, position) || position >= combo->count()) {
            position = -1;
        }
        combo->setCurrentIndex(std::max(position, -1));
    }

} // namespace

TfrmFZDTSet::TfrmFZDTSet(QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setObjectName(QStringLiteral("frmFZDTSet"));
    setWindowTitle(QStringLiteral("分组胆拖设置"));
    SetHelpContext(304);
    ShowActionControls(false);
    ShowToleranceControls(false);
    findChild<QPushButton*>(QStringLiteral("btnLoad"))->setText(QStringLiteral("调 出"));
    findChild<QPushButton*>(QStringLiteral("btnSave"))->setText(QStringLiteral("保 存"));
}

TfrmFZDTSet::~TfrmFZDTSet() = default;

std::optional<QString> TfrmFZDTSet::Execute(const QString& settingsText, QWidget* parent)
{
    TfrmFZDTSet form(parent);
    form.SetSettingsText(settingsText);
    form.exec();
    if (form.Cancelled()) {
        return std::nullopt;
    }
    return form.GetSettingsText().replace(QStringLiteral("\r\n"), QStringLiteral(";"));
}

void TfrmFZDTSet::showEvent(QShowEvent* event)
{
    TfrmFzFltBase::showEvent(event);
    if (!event->spontaneous()) {
        fillRanges(BetEntry().selCount);
    }
}

void TfrmFZDTSet::fillRanges(int n)
{
    FillRangeCombo(MinCombo(), 0, n, 0);
    FillRangeCombo(MaxCombo(), 0, n, n);
    if (MinCombo()->currentIndex() < 0) {
        MinCombo()->setCurrentIndex(0);
    }
    if (MaxCombo()->currentIndex() < 0) {
        MaxCombo()->setCurrentIndex(MaxCombo()->count() - 1);
    }
}

QString TfrmFZDTSet::ControlsToCondition()
{
    return GetGroupMask() + u':' + MinCombo()->currentText() + u'-' + MaxCombo()->currentText();
}

void TfrmFZDTSet::ConditionToControls(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        return;
    }
    SetGroupMask(line.left(colon));
    fillRanges(int(GetGroupMask().count(u'Y')));
    const QString range = line.mid(colon + 1, 100);
    const qsizetype dash = range.indexOf(u'-');
    selectPosition(MinCombo(), dash < 0 ? QStringView(range) : QStringView(range).left(dash));
    selectPosition(MaxCombo(), dash < 0 ? QStringView() : QStringView(range).mid(dash + 1, 10));
}
