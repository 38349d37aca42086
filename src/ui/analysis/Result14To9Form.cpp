/*
 * Converts a loaded list of 14-match bets into bets over fewer matches, and shows both lists side
 * by side. Opening a file fills the input list, converting reads that list with the two masks and
 * fills the output list, and saving writes the output as GBK text. The list models hold pointers
 * to these lists and no data of their own, so each change must be followed by refreshViews. The
 * banker boxes depend on the allowed matches, and the masks must therefore be applied in that
 * order. Settings are stored after a completed conversion and read back on the first show.
 */
#include "ui/analysis/Result14To9Form.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

#include "analysis/Zc9Func.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/builder/Chip.h"
#include "engine/model/AChipFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeCheckFrame.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WaitCursor.h"

// The rows of a bet list, read when shown: a hidden first column, "注号", "投注号码".
class TBetListModel : public QAbstractTableModel
{
public:
    // Exactly one of texts and lines must be non-null, since rowCount and data use lines whenever
    // texts is null. The model does not own either list, and the list must outlive any reading
    // through it.
    TBetListModel(const QStringList* texts, const TArrBinChipF* lines, QObject* parent)
        : QAbstractTableModel(parent)
        , m_texts(texts)
        , m_lines(lines)
    {
    }
    // The reset makes the views drop their cached row count and read again. It has to follow a
    // change of the list, or a view could ask for a row that is gone.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat: a valid parent is a row, and rows have no children.
        if (parent.isValid()) {
            return 0;
        }
        return m_texts ? int(m_texts->size()) : int(m_lines->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        switch (index.column()) {
        case 1:
            // Bet numbers start at 1, so row 0 shows as 1.
            return index.row() + 1;
        case 2:
            if (m_texts) {
                return m_texts->at(index.row());
            } else {
                // Binary bets are turned into text only when a view asks for the cell, so a large
                // output needs no second list of strings.
                QString text;
                TZc9Func::CodesToText((*m_lines)[size_t(index.row())], text);
                return text;
            }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 1 ? QStringLiteral("注号") : section == 2 ? QStringLiteral("投注号码") : QString();
    }

private:
    const QStringList* m_texts;
    const TArrBinChipF* m_lines;
};

namespace {

    const QString Result14To9Section = QStringLiteral("frmResult14To9");

    QTreeView* listView(const char* name, QAbstractItemModel* model, QWidget* parent)
    {
        // The model is set before the column calls because the header has no columns to hide or
        // size until then. Uniform row heights spare the view from measuring each row, which
        // matters for long lists.
        auto* view = new QTreeView(parent);
        view->setObjectName(QLatin1StringView(name));
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setAlternatingRowColors(true);
        view->setModel(model);
        view->setColumnHidden(0, true);
        view->setColumnWidth(1, 70);
        view->setMinimumWidth(260);
        return view;
    }

    using FormButtons::button;

} // namespace

TfrmResult14To9::TfrmResult14To9(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmResult14To9"));
    setWindowTitle(QStringLiteral("14场投注结果转换"));
    resize(980, 600);

    // The same model class serves both sides: the input is read as text lines, the output as
    // binary bets. Both models point at members of this form.
    m_model14 = new TBetListModel(&m_input, nullptr, this);
    m_model9 = new TBetListModel(nullptr, &m_output, this);

    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    m_lblCount14 = new QLabel(QStringLiteral("14场足彩投注结果："), this);
    m_lblCount14->setObjectName(QStringLiteral("lblCount14"));
    left->addWidget(m_lblCount14);
    m_lvwResult14 = listView("lvwResult14", m_model14, this);
    left->addWidget(m_lvwResult14, 1);
    columns->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    m_fraCheck = new TfraLotCodeCheck(this);
    m_fraCheck->setObjectName(QStringLiteral("fraCheck"));
    m_fraCheck->Init(BetEntry().issue.trimmed());
    middle->addWidget(m_fraCheck);
    auto* danBox = new QGroupBox(QStringLiteral("设胆"), this);
    danBox->setObjectName(QStringLiteral("grpDan"));
    auto* danGrid = new QGridLayout(danBox);
    // Boxes are numbered from 1 but stored from 0, seven to a row. Match 8 is labelled "08", sits
    // in the second row at column 0 and is kept at index 7.
    for (int k = 1; k <= 14; ++k) {
        auto* box = new QCheckBox(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')), danBox);
        box->setObjectName(QStringLiteral("chkTeamDan%1").arg(k));
        danGrid->addWidget(box, (k - 1) / 7, (k - 1) % 7);
        m_chkTeamDan[k - 1] = box;
    }
    middle->addWidget(danBox);
    m_chkAutoDeleteRepeat = new QCheckBox(QStringLiteral("转换时自动删除重复注(&A)"), this);
    m_chkAutoDeleteRepeat->setObjectName(QStringLiteral("chkAutoDeleteRepeat"));
    middle->addWidget(m_chkAutoDeleteRepeat);
    auto* convert = button(QStringLiteral("转换(&V) =>"), "btnConvert", this);
    convert->setDefault(true);
    middle->addWidget(convert);
    middle->addStretch(1);
    columns->addLayout(middle);

    auto* right = new QVBoxLayout;
    m_lblBitN = new QLabel(QStringLiteral("转换后的投注结果："), this);
    m_lblBitN->setObjectName(QStringLiteral("lblBitN"));
    right->addWidget(m_lblBitN);
    m_lvwResult9 = listView("lvwResult9", m_model9, this);
    right->addWidget(m_lvwResult9, 1);
    columns->addLayout(right, 1);

    auto* bar = new QHBoxLayout;
    auto* open = button(QStringLiteral("导入14场足彩投注结果(&O)"), "btnOpen", this);
    auto* save = button(QStringLiteral("保存投注结果(&S)"), "btnSave9", this);
    auto* close = button(QStringLiteral("关闭(&C)"), "btnCancel", this);
    auto* help = button(QStringLiteral("帮助(&H)"), "btnHelp", this);
    bar->addWidget(open);
    bar->addStretch(1);
    bar->addWidget(save);
    bar->addWidget(close);
    bar->addWidget(help);
    root->addLayout(bar);

    // A click reaches the frame's mask after the box toggled; a mask set in code only toggles.
    for (int k = 1; k <= 14; ++k) {
        // A click can run the handler twice, once for each signal. That does no harm, because the
        // handler only derives the banker boxes from the current mask.
        connect(m_fraCheck->TeamBox(k), &QCheckBox::toggled, this, [this] {
            fraLotCodeCheck141chkTeam1Click();
        });
        connect(m_fraCheck->TeamBox(k), &QCheckBox::clicked, this, [this] {
            fraLotCodeCheck141chkTeam1Click();
        });
    }
    connect(m_fraCheck->AllButton(), &QPushButton::clicked, this, [this] {
        fraLotCodeCheck141chkTeam1Click();
    });
    connect(open, &QPushButton::clicked, this, &TfrmResult14To9::btnOpenClick);
    connect(convert, &QPushButton::clicked, this, &TfrmResult14To9::btnConvertClick);
    connect(save, &QPushButton::clicked, this, &TfrmResult14To9::btnSave9Click);
    connect(close, &QPushButton::clicked, this, &TfrmResult14To9::reject);
    connect(help, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 0);
    });
    // Brings the banker boxes in line with the frame's initial mask, as no signal has reached the
    // handler yet.
    fraLotCodeCheck141chkTeam1Click();
}

TfrmResult14To9::~TfrmResult14To9()
{
    // The views go with the window's widgets, after the lists their models read: a view hidden
    // then must not ask for rows.
    m_lvwResult14->setModel(nullptr);
    m_lvwResult9->setModel(nullptr);
}

void TfrmResult14To9::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Together with m_loaded this prevents the stored settings from overwriting what the user has
    // changed since.
    if (event->spontaneous() || m_loaded) {
        return;
    }
    m_loaded = true;
    const TExtIniFile& ini = MainIni();
    // Without stored settings all fourteen matches are allowed and none is a banker.
    m_fraCheck->SetSelMask(
        ini.ReadString(Result14To9Section, QStringLiteral("BitStr"), QStringLiteral("YYYYYYYYYYYYYY")));
    // The allowed mask has to take effect before the bankers are set, because SetDanMask ticks
    // enabled boxes only. If the stored masks disagree, with match 3 a banker but not allowed, its
    // box ends up unticked.
    fraLotCodeCheck141chkTeam1Click();
    SetDanMask(ini.ReadString(Result14To9Section, QStringLiteral("DanStr"), QStringLiteral("nnnnnnnnnnnnnn")));
    m_chkAutoDeleteRepeat->setChecked(ini.ReadBool(Result14To9Section, QStringLiteral("AutoDel"), false));
}

void TfrmResult14To9::fraLotCodeCheck141chkTeam1Click()
{
    const QString allowed = m_fraCheck->GetSelMask();
    for (int k = 0; k < 14; ++k) {
        // A mask shorter than 14 counts its absent positions as not allowed.
        const bool on = k < allowed.size() && allowed[k] == u'Y';
        m_chkTeamDan[k]->setEnabled(on);
        if (!on) {
            // Unticking is permanent: a match that is allowed again later gets its box enabled but
            // not its former banker mark.
            m_chkTeamDan[k]->setChecked(false);
        }
    }
}

QString TfrmResult14To9::GetDanMask() const
{
    QString mask;
    for (QCheckBox* box : m_chkTeamDan) {
        // The result has 14 characters whatever is ticked, with a lower-case "n" for a match that
        // is no banker. Bankers 1 and 3 give "YnYnnnnnnnnnnn".
        mask += box->isChecked() && box->isEnabled() ? u'Y' : u'n';
    }
    return mask;
}

void TfrmResult14To9::SetDanMask(const QString& mask)
{
    // A shorter mask leaves the boxes beyond its end unchanged. Within its length a disabled box
    // is unticked even where the mask says "Y".
    for (int k = 0; k < 14 && k < mask.size(); ++k) {
        m_chkTeamDan[k]->setChecked(m_chkTeamDan[k]->isEnabled() && mask[k] == u'Y');
    }
}

// Call this after either list has changed; it resets both models and both counts, so the lists and
// the numbers above them agree.
void TfrmResult14To9::refreshViews()
{
    m_model14->reload();
    m_model9->reload();
    m_lblCount14->setText(QStringLiteral("14场足彩投注结果：%1 注").arg(m_input.size()));
    m_lblBitN->setText(QStringLiteral("转换后的投注结果：%1 注").arg(m_output.size()));
}

void TfrmResult14To9::btnOpenClick()
{
    const QString file = SelectOpenFile(QStringLiteral("14场足彩投注结果文件(*.txt)|*.txt"), TShareFunc::BetFolder());
    if (file.isEmpty()) {
        return;
    }
    QString error;
    QStringList lines;
    bool read = false;
    {
        // The block ends the wait cursor before a message box can open. The lines are read into a
        // local list, which replaces m_input only after both checks below.
        const TWaitCursor busy;
        read = TResult14To9::ReadInput(file, lines, &error);
    }
    // A file that is refused or holds no bet leaves the input as it was.
    if (!read) {
        TShareFunc::WarningBox(QStringLiteral("对不起，打开文件失败！\r\n") + error, this);
        return;
    }
    if (lines.isEmpty()) {
        TShareFunc::WarningBox(
            QStringLiteral("文件 %1 中没有投注，14场投注结果未改变。").arg(QDir::toNativeSeparators(file)), this);
        return;
    }
    m_input = lines;
    refreshViews();
}

void TfrmResult14To9::btnConvertClick()
{
    const QString allowed = m_fraCheck->GetSelMask();
    const QString bankers = GetDanMask();
    const int n = BetEntry().selCount;
    // An empty text means the parameters are accepted. The check must come before the position
    // sets are built, since n is narrowed to uint8_t there.
    const QString errors = TResult14To9::CheckParams(int(m_input.size()), allowed, bankers, n);
    if (!errors.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，转换参数设置错误，请检查：\r\n\r\n") + errors, this);
        return;
    }
    TArrArrFlag sets;
    // With 10 allowed matches, 2 of them bankers, and n = 9, the other 7 places are filled from 8
    // matches, which makes 8 sets. Three input bets then give 24 output bets before repeats are
    // removed.
    TChip::ListPositionSets(sets, uint8_t(n), TAChipFunc::FlagStrToBits(allowed), TAChipFunc::FlagStrToBits(bankers));
    const bool dedupe = m_chkAutoDeleteRepeat->isChecked();
    // The size is known before anything is made: a conversion that could not be held is refused
    // at once, and the output shown so far stays.
    const QString tooMany = TResult14To9::OutputError(m_input.size(), sets.size(), dedupe);
    if (!tooMany.isEmpty()) {
        TShareFunc::WarningBox(tooMany, this);
        return;
    }
    // From here on the former output is gone, and a conversion that stops or fails leaves the
    // right-hand list empty.
    m_output.clear();
    refreshViews();
    // The results are held by shared pointers because the worker lambda captures by value: its
    // copies of the pointers still lead to the objects read here afterwards. The form's own lists
    // are not touched by the worker.
    auto out = std::make_shared<TArrBinChipF>();
    auto complete = std::make_shared<bool>(false);
    auto error = std::make_shared<QString>();
    const QStringList input = m_input;
    const TWaitCursor busy;
    TfrmProgress::RunWorkThread(
        [=] {
            *complete = TResult14To9::Convert(input, sets, dedupe, *out, error.get());
            return *complete;
        },
        [] {
            Progress().SetInfo(QStringLiteral("正在进行投注结果转换，请稍等 ..."));
            Progress().SetPosition(0);
        },
        [] {});
    // A stopped conversion leaves no output that could be saved as if it were complete.
    if (!*complete || StopRequested()) {
        // The error text can be empty here, as when the user stops the work; in that case the
        // method returns without a message.
        if (!error->isEmpty()) {
            TShareFunc::WarningBox(*error, this);
        }
        return;
    }
    // The finished bets are moved, not copied, so a large result is not held twice.
    m_output = std::move(*out);
    refreshViews();
    TExtIniFile& ini = MainIni();
    // The values written are those used for this conversion, under the keys showEvent reads. A
    // refused or stopped attempt leaves the stored settings alone.
    ini.WriteString(Result14To9Section, QStringLiteral("BitStr"), allowed);
    ini.WriteString(Result14To9Section, QStringLiteral("DanStr"), bankers);
    ini.WriteBool(Result14To9Section, QStringLiteral("AutoDel"), dedupe);
}

void TfrmResult14To9::btnSave9Click()
{
    const QString file = SelectSaveFile(QStringLiteral("投注结果文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        BetEntry().issue.trimmed() + QStringLiteral("投注结果.txt"),
                                        QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    const TWaitCursor busy;
    QByteArray bytes;
    // The reserve is only an estimate to avoid repeated growth; longer lines simply make the array
    // grow.
    bytes.reserve(qsizetype(m_output.size()) * 16);
    QString text;
    // The whole file is put together in memory first, so one write and one size comparison decide
    // whether saving worked. The text variable is reused from line to line.
    for (const TBinChipF& line : m_output) {
        TZc9Func::CodesToText(line, text);
        bytes += Gbk::encode(text);
        bytes += "\r\n";
    }
    QFile out(file);
    // The file is truncated on opening, which replaces any earlier content. A write that accepts
    // fewer bytes than were given counts as a failure, just like a file that cannot be opened.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        TShareFunc::WarningBox(QStringLiteral("保存文件失败：%1\r\n%2").arg(file, out.errorString()), this);
    }
}
