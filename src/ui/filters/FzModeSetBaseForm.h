#pragma once

// What the two settings dialogs of the grouped bet modes share ("分组叠加设置", FZDJForm.h, and
// "分组胆拖设置", FZDTForm.h): group lines "group:min-max" that the bet builder reads, edited on the
// group editor base without a filter, keep-or-delete choice or tolerance; "调 出" and "保 存" for
// the list as a file; both range lists 0 to the bet's match count when the dialog shows.
//
// A dialog of this kind provides ConditionToControls and ControlsToCondition (a line is always
// built, also with an empty group or a minimum above the maximum) and its Execute through Run.

#include <QString>

#include <optional>

#include "ui/common/FzFltBaseForm.h"

class TfrmFzModeSetBase : public TfrmFzFltBase
{
    Q_OBJECT

public:
    ~TfrmFzModeSetBase() override;

    // A line cut at its first ":" into the group and, of the at most 100 characters after it, the
    // text before the first "-" and at most 10 characters after that "-". False for a line without
    // ":".
    static bool SplitLine(const QString& line, QString& group, QString& min, QString& max);

protected:
    TfrmFzModeSetBase(const QString& caption, int helpContext, QWidget* parent);

    // Shows the dialog modally on a settings text (lines by CR LF or ";"); the edited text with
    // every CR LF turned into ";", or nothing when it was closed without OK.
    std::optional<QString> Run(const QString& settingsText);
    // The line's range as the lists show it: the minimum's text "-" the maximum's.
    QString RangeText() const;
    // Both lists 0..n, the minimum at 0 and the maximum at n.
    void FillRanges(int n);

    void showEvent(QShowEvent* event) override;
};
