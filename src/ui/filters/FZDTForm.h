#pragma once

// "分组胆拖设置": the groups of the bet mode "分组胆拖". A line names a group of matches and bounds
// how many of them take their first choice: 14 "Y"/"n", ":", minimum "-" maximum. Only the matches
// of the bet can be ticked.

#include <QString>

#include <optional>

#include "ui/filters/FzModeSetBaseForm.h"

class TfrmFZDTSet : public TfrmFzModeSetBase
{
    Q_OBJECT

public:
    explicit TfrmFZDTSet(QWidget* parent = nullptr);
    ~TfrmFZDTSet() override;

    // Shows the dialog modally on a settings text (lines by CR LF or ";"); the edited text with
    // every CR LF turned into ";", or nothing when it was closed without OK.
    static std::optional<QString> Execute(const QString& settingsText, QWidget* parent);

    // A line without ":" changes nothing. The range lists are refilled for the line's group; a
    // bound that is no whole number or lies outside them leaves its list without selection.
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;
};
