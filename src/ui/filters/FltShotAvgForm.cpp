/*
 * Builds the editor in which one decimal range applies to a whole list of chips. The range travels
 * as the first line of the condition text: GetConditionText puts "min~max" in front of the base
 * class's lines and SetConditionText takes it off again, so the base list holds chips only.
 * CheckAvgInput guards both GetConditionText and the OK button. Chips come from the chip frame or
 * from a bet file, and the two history buttons bring back new bounds through takeRange.
 */
#include "ui/filters/FltShotAvgForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/filter/SupFilter.h"
#include "engine/stream/ChipStream.h"
#include "filters/kinds/ShotAvgFilter.h"
#include "ui/common/EditKeyFilter.h"
#include "ui/common/FileFilters.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/FilterEditors.h"

namespace {

    // Room for six characters, measured in the edit's own font with 16 pixels to spare, so "11.2"
    // and longer decimals stay readable. The text is not checked here; CheckAvgInput does that
    // when the range is used.
    QLineEdit* avgBoundEdit(const char* name, const QString& text, QWidget* parent)
    {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(QLatin1StringView(name));
        edit->setMaxLength(6);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        EditKeyFilter::install(edit, EditKeyFilter::Kind::Number);
        return edit;
    }

    bool isNumber(const QString& text)
    {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return ok;
    }

    using FormButtons::button;

} // namespace

TfrmFltShotAvg::TfrmFltShotAvg(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltShotAvg"));
    setWindowTitle(QStringLiteral("平均命中过滤"));
    SetHelpContext(459);
    resize(900, 660);

    m_fraChip = new TfraLotCodeChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    ConditionLayout()->addWidget(m_fraChip);

    auto* frameButtons = new QHBoxLayout;
    auto* btnCodeAll = button(QStringLiteral("号码全选"), "btnCodeAll", FilterPage());
    auto* btnCodeClear = button(QStringLiteral("号码全清"), "btnCodeClear", FilterPage());
    frameButtons->addWidget(btnCodeAll);
    frameButtons->addWidget(btnCodeClear);
    frameButtons->addStretch(1);
    ConditionLayout()->addLayout(frameButtons);
    connect(btnCodeAll, &QPushButton::clicked, m_fraChip, &TfraLotCodeChip::SelectAll);
    connect(btnCodeClear, &QPushButton::clicked, m_fraChip, &TfraLotCodeChip::ClearAll);

    auto* range = new QHBoxLayout;
    m_edtMinVal = avgBoundEdit("edtMinVal", QStringLiteral("7.8"), FilterPage());
    m_edtMaxVal = avgBoundEdit("edtMaxVal", QStringLiteral("11.2"), FilterPage());
    range->addWidget(m_edtMinVal);
    range->addWidget(new QLabel(QStringLiteral("≤以上复式平均命中≤"), FilterPage()));
    range->addWidget(m_edtMaxVal);
    range->addStretch(1);
    ConditionLayout()->addLayout(range);
    ConditionLayout()->addStretch(1);

    auto* btnLoadFile = button(QStringLiteral("导入文件"), "btnLoadFile", ButtonColumn());
    AddListButton(btnLoadFile);
    connect(btnLoadFile, &QPushButton::clicked, this, &TfrmFltShotAvg::btnLoadFileClick);
    auto* btnHisStat = button(QStringLiteral("历史统计"), "btnHisStat", ButtonColumn());
    AddListButton(btnHisStat);
    connect(btnHisStat, &QPushButton::clicked, this, &TfrmFltShotAvg::btnHisStatClick);

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltShotAvg::btnHisFltClick);
    // The filter has no tolerance of its own; its explanation is one item for all lines.
    ShowToleranceControls(false);
    SimulationDeleteButton()->hide();
    ShowSimulationPage(true);
}

TfrmFltShotAvg::~TfrmFltShotAvg() = default;

std::unique_ptr<TFilter> TfrmFltShotAvg::NewFilter() const
{
    return std::make_unique<TShotAvgFilter>();
}

// The tests run from the list to the numbers to their order, and the first that fails gives the
// one message. Equal bounds pass, so "7.8" and "7.8" is a range, while "11.2" and "7.8" is
// refused. The order test relies on both texts having been found numeric just before.
bool TfrmFltShotAvg::CheckAvgInput(bool warn) const
{
    QString refusal;
    if (Conditions().Count() == 0) {
        refusal = QStringLiteral("对不起，媒体推荐投注不能为空！");
    } else if (!isNumber(m_edtMinVal->text()) || !isNumber(m_edtMaxVal->text())) {
        refusal = QStringLiteral("对不起，请输入正确的平均命中范围值！");
    } else if (m_edtMinVal->text().trimmed().toDouble() > m_edtMaxVal->text().trimmed().toDouble()) {
        refusal = TShareFunc::RangeOrderMessage(
            QStringLiteral("平均命中"), m_edtMinVal->text().trimmed(), m_edtMaxVal->text().trimmed());
    }
    if (refusal.isEmpty()) {
        return true;
    }
    if (warn) {
        // The method is const because GetConditionText, which is const, calls it; the message box
        // wants a plain widget pointer as its owner, hence the cast.
        TShareFunc::WarningBox(refusal, const_cast<TfrmFltShotAvg*>(this));
    }
    return false;
}

QString TfrmFltShotAvg::GetConditionText() const
{
    // An empty result stands for a refusal, and the user has then already seen why. Calling this
    // with incomplete input therefore opens a message box.
    if (!CheckAvgInput(true)) {
        return QString();
    }
    // The trimmed texts are written rather than the parsed numbers, so "7.80" is stored with its
    // final zero.
    return m_edtMinVal->text().trimmed() + u'~' + m_edtMaxVal->text().trimmed() + QStringLiteral("\r\n") +
           TfrmSupFltBase::GetConditionText();
}

void TfrmFltShotAvg::SetConditionText(const QString& text)
{
    // Lines by CR LF, or by ";" in the one-line form.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    // A run of CR and LF counts as one break and empty parts are dropped, so blank lines do not
    // turn into chips.
    QStringList lines = TSupFilter::DecodeSettings(text).split(breaks, Qt::SkipEmptyParts);
    // Only the first line can be the range, and the "~" is what tells it from a chip. Text without
    // one leaves the two edits as they were and goes to the list whole.
    if (!lines.isEmpty() && lines.constFirst().contains(u'~')) {
        const QString first = lines.takeFirst();
        // For "7.8~11.2" the "~" is at 3: the first three characters give "7.8" and the text from
        // 4 on gives "11.2".
        const qsizetype tilde = first.indexOf(u'~');
        m_edtMinVal->setText(first.left(tilde).trimmed());
        m_edtMaxVal->setText(first.mid(tilde + 1, 1000).trimmed());
    }
    // This also runs when no line is left, so that text holding just a range still reaches the
    // base class, as an empty list.
    TfrmSupFltBase::SetConditionText(lines.join(QStringLiteral("\r\n")));
}

void TfrmFltShotAvg::ConditionToControls(const QString& line)
{
    m_fraChip->SetCode(line);
}

QString TfrmFltShotAvg::ControlsToCondition()
{
    return m_fraChip->GetCode();
}

void TfrmFltShotAvg::btnOKClick()
{
    if (CheckAvgInput(true)) {
        TfrmSupFltBase::btnOKClick();
    }
}

bool TfrmFltShotAvg::ReadBetFile(const QString& fileName, QStringList& lines, QString* error)
{
    const TWaitCursor busy;
    TChipStream stream;
    // The caller's lines are filled only after the load has succeeded, so a failure leaves them
    // untouched. The error pointer may be null.
    if (!stream.LoadBets(fileName)) {
        if (error) {
            *error = stream.ErrorString();
        }
        return false;
    }
    stream.ToStrings(lines, false);
    return true;
}

void TfrmFltShotAvg::btnLoadFileClick()
{
    const QString file = SelectOpenFile(FileFilters::betFiles(), TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    QStringList chips;
    QString error;
    if (!TfrmFltShotAvg::ReadBetFile(file, chips, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") + error, this);
        return;
    }
    // Asked only once the file has been read and only when there is something to clear, so a
    // failed import cannot cost the user the present lines.
    if (Conditions().Count() > 0 && AskClearBeforeImport(this)) {
        Conditions().Clear();
    }
    Conditions().AppendLines(chips);
    // Count minus one is the last line, the end of what was just appended, or -1 when the list is
    // still empty.
    RefreshList(Conditions().Count() - 1);
}

// An answer without "~", an empty one for instance, changes neither edit. The bounds are taken
// over as text and are tested later by CheckAvgInput.
void TfrmFltShotAvg::takeRange(const QString& answer)
{
    const qsizetype tilde = answer.indexOf(u'~');
    if (tilde < 0) {
        return;
    }
    m_edtMinVal->setText(answer.left(tilde).trimmed());
    m_edtMaxVal->setText(answer.mid(tilde + 1).trimmed());
}

void TfrmFltShotAvg::btnHisFltClick()
{
    // The chips themselves are the input of the query below, so an empty list is refused first.
    if (Conditions().Count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，媒体推荐投注不能为空！"), this);
        return;
    }
    // The host is looked up at the click; when the context holds none, the button does nothing.
    if (TDllFilterHost* host = AppContext::current().part<TDllFilterHost>()) {
        takeRange(host->PickRange(windowTitle(), Conditions().Lines().join(QStringLiteral("\r\n")), HelpContext()));
    }
}

void TfrmFltShotAvg::btnHisStatClick()
{
    // This query passes a fixed text where btnHisFltClick passes the chips, so it needs no line in
    // the list.
    if (TDllFilterHost* host = AppContext::current().part<TDllFilterHost>()) {
        takeRange(host->PickRange(
            QStringLiteral("历史媒体平均命中统计"), QStringLiteral("历史开奖-历史媒体"), HelpContext()));
    }
}

template <> bool EditKind<TShotAvgFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltShotAvg>(filter, parent);
}
