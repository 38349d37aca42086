#pragma once

// "命中组合过滤": a list of media chips and the hit counts 0 to 14 that the user ticks; for each
// ticked count some chip must meet the bet with exactly that many hits. The condition text is one
// line: each chip followed by "| ", then ":" and the ticked counts joined by ",".

#include <array>

#include "engine/model/CurLotDef.h"
#include "ui/common/FltBaseForm.h"

class QCheckBox;
class QLabel;
class QListWidget;

class TfrmFltHitComb : public TfrmFltBase
{
    Q_OBJECT

public:
    static constexpr int ValueCount = CurLotDef::MatchCount + 1;

    explicit TfrmFltHitComb(QWidget* parent = nullptr);
    ~TfrmFltHitComb() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // Empty, after a warning, without a chip or a ticked count.
    QString GetConditionText() const override;
    // A text without ":" at its third character or later changes nothing.
    void SetConditionText(const QString& text) override;
    // The chips as text; empty, after a warning, without one.
    QString GetAssistItem() const override;
    bool ValidateInput() override;

    // The ticked, enabled counts joined by ","; empty (after a warning when warn is set) when none.
    QString CheckedValues(bool warn) const;
    // Ticks exactly the counts listed in the comma list.
    void SetCheckedValues(const QString& values);

private:
    void updateCounter();
    void btnInputClick();
    void btnDeleteChipClick();
    void btnClearChipClick();
    void btnLoadChipClick();
    void btnSaveChipClick();

    QListWidget* m_lstMT = nullptr;
    QLabel* m_lblMTInfo = nullptr;
    std::array<QCheckBox*, ValueCount> m_chkVal{};
};
