#pragma once

// "投注复式": a compound bet entered match by match, from which "首次末选过滤" takes the order of
// the outcomes of every match.

#include <optional>

#include "ui/common/BaseForm.h"

class QLabel;
class QPushButton;
class TfraLotFsChip;

class TfrmChipFs : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmChipFs(QWidget* parent = nullptr);
    ~TfrmChipFs() override;

    // Shows the dialog over parent with the initial bet (when not empty); the frame's bet text on
    // OK, nothing when cancelled.
    static std::optional<QString> Execute(const QString& initial, QWidget* parent);

    TfraLotFsChip* ChipFrame() const
    {
        return m_fraChip;
    }

private:
    // "赔率回填" and "媒体回填": a compound bet from the windows of bets from odds and media shares;
    // the frame keeps its bet when they are cancelled.
    void btnOddsFillClick();
    void btnMediaFillClick();

    TfraLotFsChip* m_fraChip = nullptr;
    QLabel* m_lblInfo = nullptr;
};
