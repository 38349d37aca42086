/*
 * Lets the user cut down the current result list by a random pick on the first tab or a range on
 * the second. The start button hands over to RandomPick or RangePick according to the open tab;
 * each validates its input, builds a separate stream through RunResultBuild and passes it to the
 * host's CommitResult only when the build succeeded. Until that commit the current list is only
 * read. Settings are loaded at the end of the constructor and saved in done, with the widgets'
 * object names as keys.
 */
#include "ui/shell/RandSelectForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/LotFuncBase.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultPick.h"
#include "ui/common/FormButtons.h"
#include "ui/common/RangeInput.h"
#include "ui/shell/ResultToolHost.h"

namespace {

    const QString RandSelectSection = QStringLiteral("frmRandSelect");
    constexpr int RandSelectHelpContext = 1004;

    // The name becomes the object name, under which loadSettings and saveSettings store the text,
    // so renaming a field loses its saved value. The validator lets an empty field through, which
    // is why the picks still have to test what they parse.
    QLineEdit* randNumberEdit(const char* name, const QString& text, QWidget* parent)
    {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(QLatin1StringView(name));
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
        edit->setFixedWidth(72);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }

    using FormButtons::button;
    using FormButtons::radio;

    // What the list holds, said when a range picks none of it: serial numbers count records,
    // which differ from the bets once a record is a compound.
    QString emptyRangeMessage(bool bySerial, int64_t low, int64_t high, const TChipStream& list)
    {
        // With 5 records worth 8 bets both numbers are named, "5 条记录（8 注）"; when the counts agree,
        // the bets alone are enough.
        const QString holds = list.RecordCount() == list.TotalBets()
                                  ? QStringLiteral("%1 注").arg(list.TotalBets())
                                  : QStringLiteral("%1 条记录（%2 注）").arg(list.RecordCount()).arg(list.TotalBets());
        const QString text =
            bySerial ? QStringLiteral("对不起，投注结果共有 %1，没有第 %2 至第 %3 注，请重新设置！")
                     : QStringLiteral("对不起，投注结果共有 %1，其中没有单个注数为 %2 至 %3 的注，请重新设置！");
        return text.arg(holds, QString::number(low), QString::number(high));
    }

} // namespace

TfrmRandSelect::TfrmRandSelect(TResultToolHost& host, QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
    , m_shuffle([](std::span<TBinChipF> bets) {
        TLotFuncBase::ShuffleBets(bets, 0);
    })
{
    setObjectName(QStringLiteral("frmRandSelect"));
    setWindowTitle(QStringLiteral("自由选注"));

    pageType = new QTabWidget(this);
    pageType->setObjectName(QStringLiteral("pageType"));

    // Tab 0: at random.
    auto* random = new QWidget(pageType);
    rdbMoneyLimit = radio("rdbMoneyLimit", QStringLiteral("限定投注金额为"), random);
    rdbMoneyNoLimit = radio("rdbMoneyNoLimit", QStringLiteral("不限制投注金额"), random);
    edtMoney1 = randNumberEdit("edtMoney1", QStringLiteral("2000"), random);
    rdbAll = radio("rdbAll", QStringLiteral("从所有投注结果中随机选择"), random);
    rdbJiShu = radio("rdbJiShu", QStringLiteral("从所有奇数序号投注结果中选择"), random);
    rdbOuShu = radio("rdbOuShu", QStringLiteral("从所有偶数序号投注结果中选择"), random);
    rdbEquality = radio("rdbEquality", QStringLiteral("从所有投注结果中均匀选择"), random);
    // Radio buttons with the same parent exclude one another by default. The two groups separate
    // the money choice from the pool choice, so that picking one does not clear the other. The
    // second tab has a single set of two and needs no group.
    auto* money = new QButtonGroup(random);
    money->addButton(rdbMoneyLimit);
    money->addButton(rdbMoneyNoLimit);
    auto* pool = new QButtonGroup(random);
    for (QRadioButton* r : {rdbAll, rdbJiShu, rdbOuShu, rdbEquality}) {
        pool->addButton(r);
    }
    auto* moneyBox = new QGridLayout;
    moneyBox->addWidget(rdbMoneyLimit, 0, 0);
    moneyBox->addWidget(edtMoney1, 0, 1);
    moneyBox->addWidget(new QLabel(QStringLiteral("元"), random), 0, 2);
    moneyBox->addWidget(rdbMoneyNoLimit, 1, 0);
    moneyBox->setColumnStretch(3, 1);
    auto* randomLayout = new QVBoxLayout(random);
    randomLayout->addLayout(moneyBox);
    auto* line = new QFrame(random);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    randomLayout->addWidget(line);
    for (QRadioButton* r : {rdbAll, rdbJiShu, rdbOuShu, rdbEquality}) {
        randomLayout->addWidget(r);
    }
    randomLayout->addStretch(1);
    // The tab order matters: btnSrartClick takes index 0 for the random pick, and the index is
    // also what gets saved.
    pageType->addTab(random, QStringLiteral(" 随机选注 "));

    // Tab 1: by range.
    auto* custom = new QWidget(pageType);
    rdbFromTo = radio("rdbFromTo", QStringLiteral("选择第"), custom);
    edtFromID = randNumberEdit("edtFromID", QStringLiteral("1"), custom);
    edtToID = randNumberEdit("edtToID", QStringLiteral("1"), custom);
    rdbChipCount = radio("rdbChipCount", QStringLiteral("选择单个注数为："), custom);
    edtChipCountMin = randNumberEdit("edtChipCountMin", QStringLiteral("1"), custom);
    edtChipCountMax = randNumberEdit("edtChipCountMax", QStringLiteral("999"), custom);
    // loadSettings reads this state as the default for the two range buttons, so it has to be set
    // before that call.
    rdbFromTo->setChecked(true);
    auto* customBox = new QGridLayout(custom);
    customBox->addWidget(rdbFromTo, 0, 0);
    customBox->addWidget(edtFromID, 0, 1);
    customBox->addWidget(new QLabel(QStringLiteral("至第"), custom), 0, 2);
    customBox->addWidget(edtToID, 0, 3);
    customBox->addWidget(new QLabel(QStringLiteral("注"), custom), 0, 4);
    customBox->addWidget(rdbChipCount, 1, 0);
    customBox->addWidget(edtChipCountMin, 1, 1);
    customBox->addWidget(new QLabel(QStringLiteral("至"), custom), 1, 2);
    customBox->addWidget(edtChipCountMax, 1, 3);
    customBox->addWidget(new QLabel(QStringLiteral("的注"), custom), 1, 4);
    customBox->setColumnStretch(5, 1);
    customBox->setRowStretch(2, 1);
    pageType->addTab(custom, QStringLiteral(" 自定义选注 "));

    auto* start = button("btnSrart", QStringLiteral("开始选注"), this);
    auto* close = button("btnClose", QStringLiteral("关 闭"), this);
    auto* help = button("btnHelp", QStringLiteral("帮 助"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(close);
    buttons->addWidget(help);

    auto* root = new QVBoxLayout(this);
    root->addWidget(pageType);
    root->addLayout(buttons);
    setMinimumSize(400, 280);

    // toggled fires only on a change of state, so loadSettings sets the field's first state
    // itself.
    connect(rdbMoneyLimit, &QRadioButton::toggled, edtMoney1, &QWidget::setEnabled);
    connect(start, &QPushButton::clicked, this, &TfrmRandSelect::btnSrartClick);
    // reject ends in done, as does closing the window by its title bar, so the settings are saved
    // either way.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, RandSelectHelpContext);
    });
    // Has to stay last: it reads the defaults out of the finished widgets and overwrites them with
    // the stored values.
    loadSettings();
}

TfrmRandSelect::~TfrmRandSelect() = default;

void TfrmRandSelect::SetShuffle(std::function<void(std::span<TBinChipF>)> shuffle)
{
    m_shuffle = std::move(shuffle);
}

void TfrmRandSelect::Execute(TResultToolHost& host, QWidget* parent)
{
    // The dialog lives only for this call. It keeps a reference to the host, which therefore has
    // to outlast exec().
    TfrmRandSelect form(host, parent);
    form.exec();
}

void TfrmRandSelect::done(int result)
{
    // The settings are saved on closing whether or not a pick was made.
    saveSettings();
    TfrmBase::done(result);
}

void TfrmRandSelect::loadSettings()
{
    const TExtIniFile& ini = MainIni();
    // A stored index outside the two tabs is pulled to the nearest one: 5 opens tab 1, -1 opens
    // tab 0.
    pageType->setCurrentIndex(std::clamp(ini.ReadInteger(RandSelectSection, QStringLiteral("pageType"), 0), 0, 1));
    const struct
    {
        QRadioButton* radio;
        bool byDefault;
    } radios[] = {{rdbMoneyLimit, true},
                  {rdbMoneyNoLimit, false},
                  {rdbAll, true},
                  {rdbJiShu, false},
                  {rdbOuShu, false},
                  {rdbEquality, false},
                  {rdbFromTo, rdbFromTo->isChecked()},
                  {rdbChipCount, rdbChipCount->isChecked()}};
    for (const auto& r : radios) {
        // Only true values are applied, and the exclusive groups clear the rest, so within a group
        // the last true one wins. If the file holds just a true rdbOuShu, rdbAll is first checked
        // by its default and then cleared when rdbOuShu is checked.
        if (ini.ReadBool(RandSelectSection, r.radio->objectName(), r.byDefault)) {
            r.radio->setChecked(true);
        }
    }
    for (QLineEdit* edit : {edtMoney1, edtFromID, edtToID, edtChipCountMin, edtChipCountMax}) {
        // The field's present text is the default, so a missing key keeps the value from the
        // constructor, such as 2000 for the money.
        edit->setText(ini.ReadString(RandSelectSection, edit->objectName(), edit->text()));
    }
    // Needed when rdbMoneyLimit was never checked: no toggled signal has come then, and the field
    // would still be enabled from its creation.
    edtMoney1->setEnabled(rdbMoneyLimit->isChecked());
}

void TfrmRandSelect::saveSettings()
{
    TExtIniFile& ini = MainIni();
    ini.WriteInteger(RandSelectSection, QStringLiteral("pageType"), pageType->currentIndex());
    for (QRadioButton* r :
         {rdbMoneyLimit, rdbMoneyNoLimit, rdbAll, rdbJiShu, rdbOuShu, rdbEquality, rdbFromTo, rdbChipCount}) {
        // The false states must be written too. After a change from rdbAll to another pool, a
        // missing rdbAll key would be read as true again.
        ini.WriteBool(RandSelectSection, r->objectName(), r->isChecked());
    }
    for (QLineEdit* edit : {edtMoney1, edtFromID, edtToID, edtChipCountMin, edtChipCountMax}) {
        ini.WriteString(RandSelectSection, edit->objectName(), edit->text());
    }
}

void TfrmRandSelect::btnSrartClick()
{
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    // Taken before the pick because the closing message asks the same pointer for its count again
    // after the commit. CommitResult must therefore leave the current stream object alive.
    const int64_t before = list->TotalBets();
    const bool picked = pageType->currentIndex() == 0 ? RandomPick() : RangePick();
    // The picks have already shown any warning of their own, so nothing is added here.
    if (!picked) {
        return;
    }
    TShareFunc::InfoBox(QStringLiteral("自由选注处理完成！\r\n\r\n") + QStringLiteral("处理前注数：") +
                            QString::number(before) + QStringLiteral(" 注") + QStringLiteral("\r\n") +
                            QStringLiteral("处理后注数：") + QString::number(list->TotalBets()) +
                            QStringLiteral(" 注") + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("自由选注后的投注结果将无法保证中奖，请谨慎使用！"),
                        this);
}

bool TfrmRandSelect::RandomPick()
{
    // Not tested for null, as btnSrartClick has done that; any new caller has to do the same.
    const TChipStream* list = CurrentResultStream();
    int64_t wanted = 0;
    if (rdbMoneyLimit->isChecked()) {
        // An amount that gives no bet count comes back empty, and the user is sent back to the
        // field with its text selected for retyping.
        const std::optional<int64_t> bets = TResultPick::BudgetBets(edtMoney1->text());
        if (!bets) {
            TShareFunc::WarningBox(QStringLiteral("对不起，请正确设置投注金额！"), this);
            edtMoney1->setFocus();
            edtMoney1->selectAll();
            return false;
        }
        wanted = *bets;
    } else {
        // Without a budget the number of bets is itself drawn at random. bounded excludes its
        // limit, so 500 bets give a number from 0 to 499. The minimum of 1 keeps the limit above
        // zero for an empty list, for which the draw is 0.
        wanted = int64_t(QRandomGenerator::global()->bounded(quint64(std::max<int64_t>(list->TotalBets(), 1))));
    }
    // Stays in force when rdbAll is checked, as none of the three tests below then applies.
    TResultPick::Pool pool = TResultPick::Pool::All;
    if (rdbJiShu->isChecked()) {
        pool = TResultPick::Pool::Odd;
    } else if (rdbOuShu->isChecked()) {
        pool = TResultPick::Pool::Even;
    } else if (rdbEquality->isChecked()) {
        pool = TResultPick::Pool::Spread;
    }
    TChipStream out;
    QString error;
    // The build works with its own copy, so setting another shuffle meanwhile would not affect a
    // running pick.
    const TResultPick::Shuffle shuffle = m_shuffle;
    if (!RunResultBuild(
            QStringLiteral("正在进行自由选注，请稍等..."),
            true,
            [&](TChipStream& built, QString* e) {
                return TResultPick::RandomPick(*list, wanted, pool, shuffle, built, e);
            },
            out,
            &error)) {
        // A false return with an empty error ends quietly; only a failure that brings a text is
        // reported. In both cases the current list stays as it was.
        if (!error.isEmpty()) {
            TShareFunc::WarningBox(error, this);
        }
        return false;
    }
    m_host.CommitResult(out, true);
    return true;
}

bool TfrmRandSelect::RangePick()
{
    const TChipStream* list = CurrentResultStream();
    const bool bySerial = rdbFromTo->isChecked();
    // Only the fields of the chosen button are parsed, so an unusable value in the other pair does
    // not block the pick.
    const auto bounds = bySerial ? TResultPick::RangeBounds(edtFromID->text(), edtToID->text())
                                 : TResultPick::RangeBounds(edtChipCountMin->text(), edtChipCountMax->text());
    if (!bounds) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请正确设置选注参数！"), this);
        return false;
    }
    // A reversed range keeps no record at all.
    if (!TRangeInput::Accept(bySerial ? QStringLiteral("序号") : QStringLiteral("单个注数"),
                             bounds->first,
                             bounds->second,
                             bySerial ? edtFromID : edtChipCountMin)) {
        return false;
    }
    TChipStream out;
    QString error;
    if (!RunResultBuild(
            QStringLiteral("正在进行自由选注，请稍等..."),
            true,
            [&](TChipStream& built, QString* e) {
                // The same two bounds mean positions in the list for Serial and the bets within
                // one record for BetCount. With 2 and 3, the first asks for the second and third
                // records, the second for records worth 2 or 3 bets.
                return TResultPick::RangePick(*list,
                                              bySerial ? TResultPick::Range::Serial : TResultPick::Range::BetCount,
                                              bounds->first,
                                              bounds->second,
                                              built,
                                              e);
            },
            out,
            &error)) {
        if (!error.isEmpty()) {
            TShareFunc::WarningBox(error, this);
        }
        return false;
    }
    // A range that holds no record would empty the list.
    if (out.RecordCount() == 0) {
        // The build itself succeeded here, so there is no error text to show; the message states
        // instead what the list holds, and the cursor goes to the lower bound for a new try.
        TShareFunc::WarningBox(emptyRangeMessage(bySerial, bounds->first, bounds->second, *list), this);
        (bySerial ? edtFromID : edtChipCountMin)->setFocus();
        return false;
    }
    // Reached only with at least one record in the new stream, so a range pick cannot leave the
    // user with an empty list.
    m_host.CommitResult(out, true);
    return true;
}
