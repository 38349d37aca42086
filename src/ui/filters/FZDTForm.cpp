#include "ui/filters/FZDTForm.h"

#include <QComboBox>

#include <algorithm>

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
    : TfrmFzModeSetBase(QStringLiteral("分组胆拖设置"), 304, parent)
{
    setObjectName(QStringLiteral("frmFZDTSet"));
}

TfrmFZDTSet::~TfrmFZDTSet() = default;

std::optional<QString> TfrmFZDTSet::Execute(const QString& settingsText, QWidget* parent)
{
    TfrmFZDTSet form(parent);
    return form.Run(settingsText);
}

QString TfrmFZDTSet::ControlsToCondition()
{
    if (!RangeInOrder()) {
        return QString();
    }
    return GetGroupMask() + u':' + RangeText();
}

void TfrmFZDTSet::ConditionToControls(const QString& line)
{
    QString group;
    QString min;
    QString max;
    if (!SplitLine(line, group, min, max)) {
        return;
    }
    SetGroupMask(group);
    FillRanges(int(GetGroupMask().count(u'Y')));
    selectPosition(MinCombo(), min);
    selectPosition(MaxCombo(), max);
}
