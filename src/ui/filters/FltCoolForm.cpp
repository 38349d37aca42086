/*
 * Edits conditions made of a chip of outcomes and a lower and upper count, written as one text
 * line. The chip frame is limited to the outcomes of the current bet, and the count lists run from
 * 0 to the number of chosen matches. ControlsToCondition and ConditionToControls are each other's
 * counterpart, so a change to the line's format has to be made in both.
 */
#include "ui/filters/FltCoolForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "filters/kinds/CoolFilter.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/RangeInput.h"
#include "ui/filters/FilterEditors.h"

namespace {

    using FormControls::selectText;

} // namespace

template <> bool EditKind<TCoolFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltCool>(filter, parent);
}

TfrmFltCool::TfrmFltCool(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltCool"));
    setWindowTitle(QStringLiteral("冷门过滤"));
    resize(780, 600);

    // Only outcomes the bet holds can be unlikely outcomes of it.
    m_fraChip = new TfraLotCodeChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    m_fraChip->LimitToBet(BetEntry().chipText, true);
    ConditionLayout()->addWidget(m_fraChip);

    auto* chipButtons = new QHBoxLayout;
    for (const auto& [name, text, all] :
         {std::tuple{"btnSelectAllCode", u"号码全选", true}, std::tuple{"btnClearAllCode", u"号码全清", false}}) {
        auto* button = new QPushButton(QString::fromUtf16(text), FilterPage());
        button->setObjectName(QLatin1StringView(name));
        button->setAutoDefault(false);
        chipButtons->addWidget(button);
        // The flag is captured by value because the loop variables no longer exist when the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, all] {
            all ? m_fraChip->SelectAll() : m_fraChip->ClearAll();
        });
    }
    chipButtons->addStretch(1);
    ConditionLayout()->addLayout(chipButtons);

    const int matches = BetEntry().selCount;
    m_cbxMin = new QComboBox(FilterPage());
    m_cbxMin->setObjectName(QStringLiteral("cbxMin"));
    FillRangeCombo(m_cbxMin, 0, matches, 0);
    m_cbxMax = new QComboBox(FilterPage());
    m_cbxMax->setObjectName(QStringLiteral("cbxMax"));
    FillRangeCombo(m_cbxMax, 0, matches, 2);
    // The preset upper count of 2 may be missing from a short list. With one match the list holds
    // 0 and 1, and if nothing got selected the last entry, 1, is taken.
    if (m_cbxMax->currentIndex() < 0) {
        m_cbxMax->setCurrentIndex(m_cbxMax->count() - 1);
    }
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("[过滤设置]"), FilterPage()));
    range->addWidget(m_cbxMin);
    range->addWidget(new QLabel(QStringLiteral("≤冷门场次数≤"), FilterPage()));
    range->addWidget(m_cbxMax);
    range->addStretch(1);
    ConditionLayout()->addLayout(range);
    ConditionLayout()->addStretch(1);

    SetDuplicateQuestion(true);
    BatchButton()->show();
    BoundBar()->show();
    ShowSimulationPage(true);
}

TfrmFltCool::~TfrmFltCool() = default;

std::unique_ptr<TFilter> TfrmFltCool::NewFilter() const
{
    return std::make_unique<TCoolFilter>();
}

QString TfrmFltCool::ControlsToCondition()
{
    // When the range is not accepted the result is an empty string instead of a line.
    if (!TRangeInput::Accept(QStringLiteral("冷门场次数"), m_cbxMin, m_cbxMax)) {
        return QString();
    }
    return m_fraChip->GetCode() + u':' + m_cbxMin->currentText() + u'~' + m_cbxMax->currentText();
}

void TfrmFltCool::ConditionToControls(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    // A line without a chip before the colon changes nothing.
    if (colon < 1) {
        return;
    }
    // The chip is set before the range is examined, so a line whose range has no "~", or no lower
    // count in front of it, still changes the chip and leaves the counts alone.
    m_fraChip->SetCode(line.left(colon));
    const QString range = line.mid(colon + 1);
    const qsizetype tilde = range.indexOf(u'~');
    if (tilde < 1) {
        return;
    }
    // For the range "0~2" the tilde is at index 1: the part before it selects 0 and the part after
    // it, cut to ten characters, selects 2.
    selectText(m_cbxMin, range.left(tilde));
    selectText(m_cbxMax, range.mid(tilde + 1, 10));
}
