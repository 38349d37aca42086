#include "ui/common/RangeInput.h"

#include <QComboBox>
#include <QWidget>

#include "engine/base/ShareFunc.h"

bool TRangeInput::Accept(const QString& what, int64_t min, int64_t max, QWidget* focus)
{
    const QString error = TShareFunc::RangeOrderError(what, min, max);
    if (error.isEmpty()) {
        return true;
    }
    TShareFunc::WarningBox(error, focus ? focus->window() : nullptr);
    if (focus) {
        focus->setFocus();
    }
    return false;
}

bool TRangeInput::Accept(const QString& what, QComboBox* min, const QComboBox* max)
{
    bool minRead = false;
    bool maxRead = false;
    const int lo = min->currentText().trimmed().toInt(&minRead);
    const int hi = max->currentText().trimmed().toInt(&maxRead);
    return !minRead || !maxRead || Accept(what, lo, hi, min);
}

QString TRangeInput::NameOf(const QString& label)
{
    QString name = label;
    name.remove(u'≤');
    return name.trimmed();
}
