/*
 * Builds a frame of numbered condition rows and converts them to and from text. The row table is
 * the shared state: setRowItem gives a row its name and values, and the text methods then read or
 * set its controls by that name. Rows therefore need their items before a condition or tolerance
 * text is loaded. Clicks on a label or on the batch button pass conditions to an assistant and
 * write its answer back into the combos. User actions mark the project changed, while the setters
 * called from outside leave that flag alone.
 */
#include "ui/filters/CommFltBaseForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/filter/SupFilter.h"
#include "filters/kinds/CommFilterBase.h"
#include "filters/shared/FilterKinds.h"
#include "ui/common/BatFltSetForm.h"
#include "ui/common/FormControls.h"
#include "ui/common/WaitCursor.h"

// Declared outside the unnamed namespace, where the same line would introduce a different type.
// KindName needs it just as a template argument.
class TCommFilter;

namespace {

    void markFilterProjectChanged()
    {
        AppContext::current().lottery().ProjectChanged = true;
    }

    QToolButton* textSpeedButton(const QString& text, const char* name, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1StringView(name));
        b->setText(text);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    }

    QStringList filterLines(const QString& text)
    {
        // Works on a copy in which ";" becomes a line break, so "a;b" and "a", "b" on two lines
        // give the same list.
        QString s = text;
        s.replace(u';', u'\n');
        return TSupFilter::SplitLines(s);
    }

    using FormControls::selectText;

} // namespace

TfrmCommFltBase::TfrmCommFltBase(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("frmCommFlt"));

    m_btnSelectFltA = textSpeedButton(QStringLiteral("选择"), "btnSelectFltA", this);
    m_btnCanErrA = textSpeedButton(QStringLiteral("容错"), "btnCanErrA", this);
    m_btnBatFltAide = textSpeedButton(QStringLiteral("↓批量过滤助手"), "btnBatFltAide", this);
    m_btnBatFltAide->setVisible(false);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    bar->addWidget(m_btnSelectFltA);
    bar->addWidget(m_btnCanErrA);
    bar->addStretch(1);
    bar->addWidget(m_btnBatFltAide);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(bar);
    // buildRows adds its grid to the layout installed above, so it cannot run earlier. The stretch
    // after it keeps the rows at the top when the frame is taller than they are.
    buildRows();
    layout->addStretch(1);

    connect(m_btnSelectFltA, &QToolButton::clicked, this, &TfrmCommFltBase::selectAllRows);
    connect(m_btnCanErrA, &QToolButton::clicked, this, &TfrmCommFltBase::toggleTolerances);
    connect(m_btnBatFltAide, &QToolButton::clicked, this, &TfrmCommFltBase::runBatchAssistant);
}

TfrmCommFltBase::~TfrmCommFltBase() = default;

void TfrmCommFltBase::buildRows()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int i = 1; i <= RowCount; ++i) {
        const QString n = QString::number(i);
        // Rows are numbered from 1 in control names and method parameters, but the array counts
        // from 0: row 15 is element 14.
        Row& r = m_rows[size_t(i - 1)];
        r.check = new QCheckBox(this);
        // BindControls looks the controls up by these names, so a change of a prefix or of the
        // numbering has to be made in both places.
        r.check->setObjectName(QStringLiteral("chkComm") + n);
        r.min = new QComboBox(this);
        r.min->setObjectName(QStringLiteral("cbxMin") + n);
        r.label = new QLabel(this);
        r.label->setObjectName(QStringLiteral("lblCommFlt") + n);
        r.label->setAlignment(Qt::AlignCenter);
        r.label->setCursor(Qt::PointingHandCursor);
        r.label->setAttribute(Qt::WA_Hover);
        r.label->setStyleSheet(QStringLiteral("QLabel:hover { color: blue; }"));
        // A QLabel has no clicked signal, so the frame watches its mouse events and eventFilter
        // turns them into labelClicked.
        r.label->installEventFilter(this);
        r.max = new QComboBox(this);
        r.max->setObjectName(QStringLiteral("cbxMax") + n);
        r.tolerance = new QCheckBox(QStringLiteral("容错"), this);
        r.tolerance->setObjectName(QStringLiteral("chkCanErr") + n);
        for (QComboBox* c : {r.min, r.max}) {
            // One width for every row: room for three digits, the widest value of any item.
            c->setMinimumContentsLength(3);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMaxVisibleItems(16);
        }
        grid->addWidget(r.check, i - 1, 0);
        grid->addWidget(r.min, i - 1, 1);
        grid->addWidget(r.label, i - 1, 2);
        grid->addWidget(r.max, i - 1, 3);
        grid->addWidget(r.tolerance, i - 1, 4);

        // toggled also fires when code changes the box, so the combos follow SetConditionText,
        // ClearAll and selectAllRows without a call of their own.
        connect(r.check, &QCheckBox::toggled, this, [this, i] {
            applyRowEnabling(i);
        });
        // Only what the user does marks the project changed; loading a plan sets rows too.
        connect(r.check, &QCheckBox::clicked, this, &markFilterProjectChanged);
        connect(r.tolerance, &QCheckBox::clicked, this, &markFilterProjectChanged);
        connect(r.min, &QComboBox::activated, this, &markFilterProjectChanged);
        connect(r.max, &QComboBox::activated, this, &markFilterProjectChanged);
        // A new box starts unchecked and has sent no toggled signal, so the disabled state of its
        // combos must be set once by hand.
        applyRowEnabling(i);
    }
    grid->setColumnStretch(2, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

QString TfrmCommFltBase::KindName()
{
    return TFilterKinds::NameOf<TCommFilter>();
}

void TfrmCommFltBase::BindControls()
{
    for (int i = 1; i <= RowCount; ++i) {
        const QString n = QString::number(i);
        Row& r = m_rows[size_t(i - 1)];
        r.check = findChild<QCheckBox*>(QStringLiteral("chkComm") + n);
        r.min = findChild<QComboBox*>(QStringLiteral("cbxMin") + n);
        r.max = findChild<QComboBox*>(QStringLiteral("cbxMax") + n);
        r.tolerance = findChild<QCheckBox*>(QStringLiteral("chkCanErr") + n);
        r.label = findChild<QLabel*>(QStringLiteral("lblCommFlt") + n);
    }
}

const TfrmCommFltBase::Row* TfrmCommFltBase::row(int number) const
{
    if (number < 1 || number > RowCount) {
        return nullptr;
    }
    return &m_rows[size_t(number - 1)];
}

QString TfrmCommFltBase::RowItem(int number) const
{
    const Row* r = row(number);
    // The tool tip is the one place where the item name is stored. Changing it would also change
    // the condition lines and the tolerance tokens.
    return r ? r->check->toolTip() : QString();
}

QComboBox* TfrmCommFltBase::minCombo(int number) const
{
    const Row* r = row(number);
    return r ? r->min : nullptr;
}

QComboBox* TfrmCommFltBase::maxCombo(int number) const
{
    const Row* r = row(number);
    return r ? r->max : nullptr;
}

void TfrmCommFltBase::setRowItem(
    int number, const QString& item, int fromValue, int toValue, int defaultMin, int defaultMax)
{
    const Row* r = row(number);
    if (!r) {
        return;
    }
    // The check box's hint is the item: the name the condition lines use.
    r->check->setToolTip(item);
    r->label->setText(QStringLiteral("≤") + item + QStringLiteral("≤"));
    FillRangeCombo(r->min, fromValue, toValue, defaultMin);
    FillRangeCombo(r->max, fromValue, toValue, defaultMax);
}

void TfrmCommFltBase::FillRangeCombo(QComboBox* combo, int fromValue, int toValue, int selectedValue)
{
    // The old items must go first, because rows can be filled again with another range. From 0 to
    // 14 gives 15 entries, with each value at the position equal to itself.
    combo->clear();
    for (int v = fromValue; v <= toValue; ++v) {
        combo->addItem(QString::number(v));
    }
    selectText(combo, QString::number(selectedValue));
}

// Rows have no prefix here. A descendant that uses prefixes overrides both methods, and
// SetConditionText then passes it the text up to and including the "|", the form in which
// GetConditionText puts it back before the item.
void TfrmCommFltBase::SetRowPrefix(int, const QString&)
{
}

QString TfrmCommFltBase::GetRowPrefix(int) const
{
    return QString();
}

QString TfrmCommFltBase::GetConditionText() const
{
    QString text;
    for (int i = 1; i <= RowCount; ++i) {
        const Row& r = m_rows[size_t(i - 1)];
        if (r.check->isChecked()) {
            // A checked row "胜场数" with 3 and 9 selected gives "胜场数:3~9;". Unchecked rows add
            // nothing, so with no row checked the result is empty, which runBatchAssistant relies
            // on.
            text += GetRowPrefix(i) + RowItem(i) + u':' + r.min->currentText() + u'~' + r.max->currentText() + u';';
        }
    }
    return text;
}

void TfrmCommFltBase::SetConditionText(const QString& text)
{
    const QStringList lines = filterLines(text);
    for (int i = 1; i <= RowCount; ++i) {
        const Row& r = m_rows[size_t(i - 1)];
        // The colon belongs to the search text, so an item whose name merely begins with another
        // item's name is not taken for it. The second form finds the item behind a prefix.
        const QString head = RowItem(i) + u':';
        const QString marked = u'|' + head;
        qsizetype found = -1;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (lines[k].startsWith(head) || lines[k].contains(marked)) {
                // The first matching line wins; later lines for the same item are ignored.
                found = k;
                break;
            }
        }
        r.check->setChecked(found >= 0);
        // A row without a line is unchecked but keeps its bounds, so they are still there when the
        // user checks it again.
        if (found < 0) {
            continue;
        }
        QStringView line(lines[found]);
        const qsizetype bar = line.indexOf(u'|');
        // For "A|胜场数:3~9" the bar is at 1: "A|" goes to SetRowPrefix and "胜场数:3~9" remains. There
        // the colon is at 3 and the tilde at 5, which gives "3" and "9".
        if (bar >= 0) {
            SetRowPrefix(i, line.left(bar + 1).toString());
            line = line.mid(bar + 1);
        }
        const qsizetype colon = line.indexOf(u':');
        const qsizetype tilde = line.indexOf(u'~');
        // A line without "~" has the tilde at -1, which is below the colon, so both combos are
        // given an empty text instead of a wrongly cut bound.
        if (tilde > colon) {
            selectText(r.min, line.mid(colon + 1, tilde - colon - 1).toString());
            selectText(r.max, line.mid(tilde + 1, 10).toString());
        } else {
            selectText(r.min, QString());
            selectText(r.max, QString());
        }
    }
}

QString TfrmCommFltBase::GetToleranceItems() const
{
    QString text;
    for (int i = 1; i <= RowCount; ++i) {
        const Row& r = m_rows[size_t(i - 1)];
        // The box's own state, not the frame's: a hidden or disabled tab keeps its choices.
        if (r.check->isChecked() && m_totalTolEnabled && r.tolerance->isChecked()) {
            text += RowItem(i) + u'|';
        }
    }
    return text;
}

// Sets the boxes of unchecked rows too, and compares whole tokens without any row prefix. An empty
// text clears all boxes; as GetToleranceItems returns an empty text while the total switch is off,
// loading that text back loses the choices.
void TfrmCommFltBase::SetToleranceItems(const QString& text)
{
    const QStringList items = text.split(u'|', Qt::SkipEmptyParts);
    for (int i = 1; i <= RowCount; ++i) {
        m_rows[size_t(i - 1)].tolerance->setChecked(items.contains(RowItem(i)));
    }
}

// The bounds and tolerance boxes stay as they are. setChecked sends no clicked signal, so the
// project is not marked changed.
void TfrmCommFltBase::ClearAll()
{
    for (const Row& r : m_rows) {
        r.check->setChecked(false);
    }
}

void TfrmCommFltBase::SetToleranceEnabled(bool value)
{
    m_totalTolEnabled = value;
    for (int i = 1; i <= RowCount; ++i) {
        applyRowEnabling(i);
    }
}

void TfrmCommFltBase::applyRowEnabling(int number)
{
    const Row* r = row(number);
    if (!r || !r->check) {
        return;
    }
    const bool on = r->check->isChecked();
    r->min->setEnabled(on);
    r->max->setEnabled(on);
    // Disabling leaves the check mark in place, so a tolerance choice comes back when the row and
    // the total switch are on again.
    r->tolerance->setEnabled(on && m_totalTolEnabled);
}

void TfrmCommFltBase::selectAllRows()
{
    // Row 1 decides for all rows, and its state must be read before the loop changes it. If row 1
    // is unchecked and the others are checked, the click checks all of them.
    const bool on = !m_rows[0].check->isChecked();
    for (const Row& r : m_rows) {
        r.check->setChecked(on);
    }
    // setChecked sends toggled but not clicked, so the handlers that mark the project do not run
    // and it is done here.
    markFilterProjectChanged();
}

void TfrmCommFltBase::toggleTolerances()
{
    // Follows the first tolerance box in the same way, and also sets boxes that are disabled at
    // the moment.
    const bool on = !m_rows[0].tolerance->isChecked();
    for (const Row& r : m_rows) {
        r.tolerance->setChecked(on);
    }
    markFilterProjectChanged();
}

bool TfrmCommFltBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 1; i <= RowCount; ++i) {
            if (watched == m_rows[size_t(i - 1)].label) {
                labelClicked(i);
                // The release is used up here; other events and other mouse buttons go on to the
                // base class.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TfrmCommFltBase::labelClicked(int number)
{
    const Row* r = row(number);
    const QString answer = RunAssistant(GetRowPrefix(number) + RowItem(number), AssistantHelpContext);
    const qsizetype tilde = answer.indexOf(u'~');
    // Without "~" there is no range: the user cancelled or no assistant was there, and the row
    // stays untouched. For "3~9" the tilde is at 1, so the bounds are "3" and "9".
    if (tilde < 0) {
        return;
    }
    selectText(r->min, answer.left(tilde));
    selectText(r->max, answer.mid(tilde + 1));
    // activated fires for the user's own choice in a combo, not for a selection made by code, so
    // the change is marked here.
    markFilterProjectChanged();
}

QString TfrmCommFltBase::RunAssistant(const QString& item, int helpContext)
{
    // The filter assistant is the one that plug-ins reach through the main window's host.
    TDllFilterHost* host = AppContext::current().part<TDllFilterHost>();
    return host ? host->PickRange(KindName(), item, helpContext) : QString();
}

bool TfrmCommFltBase::ExecuteBatchSettings(TBatFltSet& set)
{
    return TfrmBatFltSet::Execute(set, false, this);
}

void TfrmCommFltBase::runBatchAssistant()
{
    // Takes the checked rows alone, so the assistant never sees an unchecked one.
    const QString text = GetConditionText();
    if (text.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请选择要处理的常用过滤项目！"), this);
        return;
    }
    QStringList lines = filterLines(text);
    TBatFltSet set;
    if (!ExecuteBatchSettings(set)) {
        return;
    }
    int changed = 0;
    {
        const TWaitCursor busy;
        const std::unique_ptr<TCommFilterBase> f = NewFilter();
        changed = f ? f->RunBatchAssist(lines, set) : 0;
    }
    // With nothing updated, the rows and the project flag are left as they were.
    if (changed <= 0) {
        return;
    }
    // The same list that went to the filter is written back. SetConditionText checks exactly the
    // rows it finds there, so a line that lost its item name would uncheck its row.
    SetConditionText(lines.join(QStringLiteral("\r\n")));
    markFilterProjectChanged();
    TShareFunc::InfoBox(QStringLiteral("批量过滤助手完成，本次成功更新 %1 条过滤条件的参数值！").arg(changed), this);
}
