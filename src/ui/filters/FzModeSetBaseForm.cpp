/*
 * Carries group lines through a modal dialog: Run loads a settings text, waits for the user and
 * hands the edited text back joined by ";". Each non-spontaneous show refills both range lists
 * from the current bet, and SplitLine and RangeText take a line's range apart and build it.
 */
#include "ui/filters/FzModeSetBaseForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QShowEvent>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"

TfrmFzModeSetBase::TfrmFzModeSetBase(const QString& caption, int helpContext, QWidget* parent)
    : TfrmFzFltBase(parent)
{
    setWindowTitle(caption);
    SetHelpContext(helpContext);
    ShowActionControls(false);
    ShowToleranceControls(false);
    findChild<QPushButton*>(QStringLiteral("btnLoad"))->setText(QStringLiteral("调 出"));
    findChild<QPushButton*>(QStringLiteral("btnSave"))->setText(QStringLiteral("保 存"));
}

TfrmFzModeSetBase::~TfrmFzModeSetBase() = default;

std::optional<QString> TfrmFzModeSetBase::Run(const QString& settingsText)
{
    SetSettingsText(settingsText);
    exec();
    if (Cancelled()) {
        return std::nullopt;
    }
    return GetSettingsText().replace(QStringLiteral("\r\n"), QStringLiteral(";"));
}

// "3:1-2" gives group "3", min "1" and max "2"; "3:2" gives min "2" and an empty max. The outputs
// stay untouched when it returns false.
bool TfrmFzModeSetBase::SplitLine(const QString& line, QString& group, QString& min, QString& max)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        return false;
    }
    group = line.left(colon);
    const QString range = line.mid(colon + 1, 100);
    const qsizetype dash = range.indexOf(u'-');
    min = dash < 0 ? range : range.left(dash);
    max = dash < 0 ? QString() : range.mid(dash + 1, 10);
    return true;
}

QString TfrmFzModeSetBase::RangeText() const
{
    return MinCombo()->currentText() + u'-' + MaxCombo()->currentText();
}

void TfrmFzModeSetBase::FillRanges(int n)
{
    FillRangeCombo(MinCombo(), 0, n, 0);
    FillRangeCombo(MaxCombo(), 0, n, n);
    // Covers a list that the fill left without a selection, so RangeText does not get an empty
    // bound.
    if (MinCombo()->currentIndex() < 0) {
        MinCombo()->setCurrentIndex(0);
    }
    if (MaxCombo()->currentIndex() < 0) {
        MaxCombo()->setCurrentIndex(MaxCombo()->count() - 1);
    }
}

void TfrmFzModeSetBase::showEvent(QShowEvent* event)
{
    // A spontaneous show, such as restoring a minimized window, must not reset ranges already
    // chosen.
    TfrmFzFltBase::showEvent(event);
    // A group can hit at most one choice, or take the first choice, of each match of the bet.
    if (!event->spontaneous()) {
        FillRanges(BetEntry().selCount);
    }
}
