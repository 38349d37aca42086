/*
 * Replaces the single box per match of an inherited check frame with three boxes and turns them
 * into a condition line and back. The constructor places the boxes and enables them from the bet's
 * match mask; the two conversion methods and the column buttons then work on the same table of
 * boxes. A line stores the boxes match by match, so both conversions have to walk the table in the
 * same order. Execute passes the whole settings text to the inherited Run.
 */
#include "ui/filters/FZDJForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "ui/common/FormControls.h"
#include "ui/common/LotCodeCheckFrame.h"

namespace {

    // The width of one choice column, so that the column buttons stand over their boxes.
    constexpr int FzdjChoiceWidth = 30;

    // Three equal cells, each holding its control in the middle.
    QWidget* fzdjChoiceRow(const QString& name, QWidget* parent)
    {
        auto* row = new QWidget(parent);
        row->setObjectName(name);
        // Header and match rows get the same fixed width and the same three columns, which keeps
        // each button above its boxes.
        row->setFixedWidth(FzdjChoiceWidth * TfrmFZDJSet::Choices);
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        for (int c = 0; c < TfrmFZDJSet::Choices; ++c) {
            grid->setColumnMinimumWidth(c, FzdjChoiceWidth);
            grid->setColumnStretch(c, 1);
        }
        return row;
    }

    using FormControls::selectText;

} // namespace

TfrmFZDJSet::TfrmFZDJSet(QWidget* parent)
    : TfrmFzModeSetBase(QStringLiteral("分组叠加设置"), 3081, parent)
{
    setObjectName(QStringLiteral("frmFZDJSet"));
    // Wide enough for a whole line of 42 choices in the list.
    resize(840, 560);
    RangeLabel()->setText(QStringLiteral("≤分组猜中≤"));

    // The frame keeps its team rows; three boxes per match take the place of its one.
    TfraLotCodeCheck* frame = CheckFrame();
    frame->AllButton()->hide();
    const QString mask = BetEntry().selMask;

    QWidget* head = fzdjChoiceRow(QStringLiteral("pnlChoiceHead"), frame);
    const struct
    {
        const char* name;
        const char16_t* text;
    } columns[Choices] = {{"btnFirstChip", u"首"}, {"SpeedButton2", u"次"}, {"SpeedButton3", u"末"}};
    for (int l = 1; l <= Choices; ++l) {
        auto* button = new QToolButton(head);
        button->setObjectName(QLatin1StringView(columns[l - 1].name));
        button->setText(QString::fromUtf16(columns[l - 1].text));
        button->setProperty("tag", l);
        button->setAutoRaise(true);
        static_cast<QGridLayout*>(head->layout())->addWidget(button, 0, l - 1, Qt::AlignCenter);
        // The column number is captured by value, because the loop variable is gone when the click
        // arrives.
        connect(button, &QToolButton::clicked, this, [this, l] {
            btnFirstChipClick(l);
        });
    }
    // Row 0 holds the header, so match k can use row k below.
    frame->AddRowWidget(head, 0, 0);

    for (int k = 1; k <= CurLotDef::MatchCount; ++k) {
        frame->TeamBox(k)->hide();
        frame->MatchLabel(k)->show();
        QWidget* row = fzdjChoiceRow(QStringLiteral("pnlChoice%1").arg(k), frame);
        // Position k - 1 of the mask belongs to match k. A mask that is too short, or empty,
        // leaves the remaining matches disabled.
        const bool usable = k <= mask.size() && mask[k - 1] == u'Y';
        for (int l = 1; l <= Choices; ++l) {
            auto* box = new QCheckBox(row);
            // The last digit is the choice and those before it are the match: "chkTeam123" is
            // match 12, choice 3.
            box->setObjectName(QStringLiteral("chkTeam%1%2").arg(k).arg(l));
            box->setEnabled(usable);
            static_cast<QGridLayout*>(row->layout())->addWidget(box, 0, l - 1, Qt::AlignCenter);
            m_chkTeam[size_t(k - 1)][size_t(l - 1)] = box;
        }
        frame->AddRowWidget(row, k, 0);
    }
}

TfrmFZDJSet::~TfrmFZDJSet() = default;

std::optional<QString> TfrmFZDJSet::Execute(const QString& settingsText, QWidget* parent)
{
    TfrmFZDJSet form(parent);
    return form.Run(settingsText);
}

QString TfrmFZDJSet::ControlsToCondition()
{
    // An empty text stands for no condition when the bounds are not in order.
    if (!RangeInOrder()) {
        return QString();
    }
    QString line;
    line.reserve(CurLotDef::MatchCount * Choices + 8);
    for (const auto& match : m_chkTeam) {
        for (const QCheckBox* box : match) {
            // A ticked box that is disabled is written as "n", so a line loaded for another bet
            // loses those choices when it is built again. Every box still adds one character,
            // which keeps the positions fixed.
            line += box->isEnabled() && box->isChecked() ? u'Y' : u'n';
        }
    }
    return line + u':' + RangeText();
}

void TfrmFZDJSet::ConditionToControls(const QString& line)
{
    QString group;
    QString min;
    QString max;
    if (!SplitLine(line, group, min, max)) {
        return;
    }
    // Boxes of matches outside the bet show the line too; they do not count when it is built.
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        for (int l = 0; l < Choices; ++l) {
            // Both counters start at 0 here: the third choice of the second match is 3 * 1 + 2 =
            // 5, the sixth character.
            const qsizetype at = qsizetype(Choices * k + l);
            // Each box is set either way, so nothing remains of the line shown before. Missing
            // characters of a short group count as not ticked.
            m_chkTeam[size_t(k)][size_t(l)]->setChecked(at < group.size() && group[at] == u'Y');
        }
    }
    selectText(MinCombo(), min);
    selectText(MaxCombo(), max);
}

void TfrmFZDJSet::btnFirstChipClick(int choice)
{
    const auto usable = [](const QCheckBox* box) {
        // isHidden tells whether the box itself was hidden. Testing for visibility would fail for
        // each box while the dialog is not yet shown.
        return box->isEnabled() && !box->isHidden();
    };
    const QCheckBox* first = nullptr;
    for (const auto& match : m_chkTeam) {
        if (usable(match[size_t(choice - 1)])) {
            first = match[size_t(choice - 1)];
            break;
        }
    }
    // With no usable box in the column there is no state to reverse, and the column stays as it
    // is.
    if (!first) {
        return;
    }
    // Read before the loop, which changes this first box too.
    const bool state = !first->isChecked();
    for (const auto& match : m_chkTeam) {
        QCheckBox* box = match[size_t(choice - 1)];
        // Unusable boxes are cleared whatever the new state is, so ticks left there by a loaded
        // line disappear.
        box->setChecked(state && usable(box));
    }
}
