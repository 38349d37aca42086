/*
 * Offers the current result list for output as bet slip codes, as a text report on disk or on
 * paper, as an Excel workbook or as several part files, and writes out the project's settings.
 * Execute builds the form on the stack, calls load() and runs it; load() has to come first because
 * the destructor writes the widget states back to the main ini file. The report passes through
 * WriteResultFile, which turns the widgets into a TReportLayout. The bet outputs read m_stream,
 * held by reference; GetAllLines can also split its compounds, and m_listChanged carries that back
 * to Execute's caller.
 */
#include "ui/shell/ResultPrintForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Prompter.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ResultExport.h"
#include "engine/stream/SlipPrinter.h"
#include "engine/stream/UnDoList.h"
#include "services/AppPath.h"
#include "ui/common/FormButtons.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/ReportPrint.h"
#include "ui/shell/ResultWorkbook.h"

namespace {

    // The ini file keeps the index of the chosen item, not its number, so inserting or reordering
    // items here or in EmptyRowItems changes what stored settings mean.
    const QStringList ColumnItems = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const QStringList EmptyRowItems = {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "50", "100", "200", "1000", "10000", "100000"};

    // The name becomes the object name, which load() uses as the ini key of the box; it must match
    // the key literal in the destructor.
    QComboBox* list(const QStringList& items, const char* name, QWidget* parent)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1StringView(name));
        c->addItems(items);
        return c;
    }

    // Boxes start checked. load() then restores the three cbxSet boxes, while chkShowChipID,
    // chkjtox and chkfjfs are not stored and so are checked again each time the dialog opens.
    QCheckBox* check(const QString& text, const char* name, QWidget* parent)
    {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QLatin1StringView(name));
        c->setChecked(true);
        return c;
    }

    using FormButtons::button;

    // Without a program of the desktop to open it, a box says where the file is.
    void openFile(const QString& file, QWidget* owner)
    {
        TShareFunc::OpenFile(file, owner);
    }

    // Takes the number from the visible text, not the index: index 3 of ColumnItems gives 4. The
    // fallback applies when the text is no integer, for instance with nothing selected.
    int itemNumber(const QComboBox* box, int fallback)
    {
        bool ok = false;
        const int n = box->currentText().toInt(&ok);
        return ok ? n : fallback;
    }

} // namespace

bool TfrmResultPrint::Execute(SettingsWriter writeSettings, QWidget* parent)
{
    TChipStream* stream = CurrentResultStream();
    // The list reports its own emptiness here, so the caller gets a plain false and needs no
    // message.
    if (!stream || !stream->HasBets(true)) {
        return false;
    }
    TfrmResultPrint form(*stream, std::move(writeSettings), parent);
    form.load();
    form.exec();
    // The flag is read before the form goes out of scope; its destructor then saves the settings,
    // whichever way the dialog was closed.
    return form.ListChanged();
}

// The stream must outlive the form. The settings writer may be empty; btnPrintSetClick tests it
// before the call.
TfrmResultPrint::TfrmResultPrint(TChipStream& stream, SettingsWriter writeSettings, QWidget* parent)
    : TfrmPrintBase(parent)
    , m_stream(stream)
    , m_writeSettings(std::move(writeSettings))
{
    // This name is also the ini section, through section(); a different name would lose the stored
    // settings.
    setObjectName(QStringLiteral("frmResultPrint"));
    setWindowTitle(QStringLiteral("投注结果打印"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));

    // The slip printer.
    auto* slipPage = new QWidget(m_pages);
    auto* slipText =
        new QLabel(QStringLiteral("把当前投注结果按投注单的格式输出，每条投注结果生成一行投注单代码，"
                                  "复式不分解。\n投注单代码保存为文本文件，由投注单打印机的程序读取打印。"),
                   slipPage);
    slipText->setWordWrap(true);
    auto* btnxprint = button(QStringLiteral("输出到禾沐热敏纸投注单打印机"), "btnxprint", slipPage);
    auto* slipLayout = new QVBoxLayout(slipPage);
    slipLayout->addWidget(slipText);
    slipLayout->addStretch();
    slipLayout->addWidget(btnxprint, 0, Qt::AlignLeft);
    m_pages->addTab(slipPage, QStringLiteral(" 投注单打印 "));

    // Text, settings, worksheet and several files.
    auto* textPage = new QWidget(m_pages);
    m_cbxFSCol = list(ColumnItems, "cbxFSCol", textPage);
    m_cbxDSCol = list(ColumnItems, "cbxDSCol", textPage);
    m_cbxEmptyRowDis = list(EmptyRowItems, "cbxEmptyRowDis", textPage);
    // The first item is empty and stands for no separator. The user may type another character,
    // hence the length limit of one; with four fixed items, the cap of eight leaves room for four
    // typed ones.
    m_cbxSeparatorChar = list({QString(), "-", ",", ";"}, "cbxSeparatorChar", textPage);
    m_cbxSeparatorChar->setEditable(true);
    m_cbxSeparatorChar->setMaxCount(8);
    m_cbxSeparatorChar->lineEdit()->setMaxLength(1);
    m_chkShowChipID = check(QStringLiteral("显示投注号码编号"), "chkShowChipID", textPage);
    m_chkjtox = check(QStringLiteral("替换#为*号"), "chkjtox", textPage);
    m_chkfjfs = check(QStringLiteral("分解复式"), "chkfjfs", textPage);
    auto* layoutBox = new QGroupBox(QStringLiteral("文本格式"), textPage);
    auto* form = new QFormLayout(layoutBox);
    form->addRow(QStringLiteral("复式列数："), m_cbxFSCol);
    form->addRow(QStringLiteral("单式列数："), m_cbxDSCol);
    form->addRow(QStringLiteral("空行间隔："), m_cbxEmptyRowDis);
    form->addRow(QStringLiteral("分 隔 符："), m_cbxSeparatorChar);
    form->addRow(m_chkShowChipID);

    auto* settingsBox = new QGroupBox(QStringLiteral("打印投注设置"), textPage);
    m_cbxSetTeam = check(QStringLiteral("投注结果信息"), "cbxSetTeam", settingsBox);
    m_cbxSetChip = check(QStringLiteral("用户投注条件设置"), "cbxSetChip", settingsBox);
    m_cbxSetFilter = check(QStringLiteral("用户过滤条件设置"), "cbxSetFilter", settingsBox);
    auto* settingsLayout = new QVBoxLayout(settingsBox);
    settingsLayout->addWidget(m_cbxSetTeam);
    settingsLayout->addWidget(m_cbxSetChip);
    settingsLayout->addWidget(m_cbxSetFilter);

    auto* filesBox = new QGroupBox(QStringLiteral("输出到多个文件"), textPage);
    auto* filesLayout = new QVBoxLayout(filesBox);
    filesLayout->addWidget(m_chkjtox);
    filesLayout->addWidget(m_chkfjfs);

    auto* btnOuputText = button(QStringLiteral("输出为文本"), "btnOuputText", textPage);
    auto* btnPrintText = button(QStringLiteral("打印投注结果"), "btnPrintText", textPage);
    auto* btnPrintSet = button(QStringLiteral("打印投注设置"), "btnPrintSet", textPage);
    auto* btnOutputExcel = button(QStringLiteral("输出到Excel"), "btnOutputExcel", textPage);
    auto* btnSeveral = button(QStringLiteral("输出到多个文件"), "RzButton2", textPage);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(layoutBox);
    auto* rightBoxes = new QVBoxLayout;
    rightBoxes->addWidget(settingsBox);
    rightBoxes->addWidget(filesBox);
    boxes->addLayout(rightBoxes);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnOuputText);
    actions->addWidget(btnPrintText);
    actions->addWidget(btnPrintSet);
    actions->addWidget(btnOutputExcel);
    actions->addWidget(btnSeveral);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->addLayout(boxes);
    textLayout->addStretch();
    textLayout->addLayout(actions);
    m_pages->addTab(textPage, QStringLiteral(" 记事本打印 "));

    auto* btnClose = button(QStringLiteral("关  闭"), "btnClose", this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pages, 1);
    top->addWidget(m_imgTZD);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(btnxprint, &QPushButton::clicked, this, &TfrmResultPrint::btnxprintClick);
    connect(btnOuputText, &QPushButton::clicked, this, &TfrmResultPrint::btnOuputTextClick);
    connect(btnPrintText, &QPushButton::clicked, this, &TfrmResultPrint::btnPrintTextClick);
    connect(btnPrintSet, &QPushButton::clicked, this, &TfrmResultPrint::btnPrintSetClick);
    connect(btnOutputExcel, &QPushButton::clicked, this, &TfrmResultPrint::btnOutputExcelClick);
    connect(btnSeveral, &QPushButton::clicked, this, &TfrmResultPrint::btnSeveralFilesClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs are added, so the currentChanged of the first tab does not arrive
    // here; load() calls pageChange itself for the first picture.
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmResultPrint::pageChange);
}

// Runs while the child widgets still exist, since QWidget deletes them later in its own
// destructor. A new setting needs a write between BeginUpdate and Commit and a matching read in
// load().
TfrmResultPrint::~TfrmResultPrint()
{
    TExtIniFile& ini = MainIni();
    const QString s = section();
    ini.BeginUpdate();
    ini.WriteInteger(s, QStringLiteral("cbxFSCol"), m_cbxFSCol->currentIndex());
    ini.WriteInteger(s, QStringLiteral("cbxDSCol"), m_cbxDSCol->currentIndex());
    ini.WriteInteger(s, QStringLiteral("cbxEmptyRowDis"), m_cbxEmptyRowDis->currentIndex());
    // Stored as text, unlike the other combo boxes, because the user can type a character that is
    // not among the items.
    ini.WriteString(s, QStringLiteral("cbxSeparatorChar"), m_cbxSeparatorChar->currentText());
    ini.WriteBool(s, QStringLiteral("cbxSetTeam"), m_cbxSetTeam->isChecked());
    ini.WriteBool(s, QStringLiteral("cbxSetChip"), m_cbxSetChip->isChecked());
    ini.WriteBool(s, QStringLiteral("cbxSetFilter"), m_cbxSetFilter->isChecked());
    ini.Commit();
}

QString TfrmResultPrint::section() const
{
    return objectName();
}

void TfrmResultPrint::load()
{
    const TExtIniFile& ini = MainIni();
    const QString s = section();
    // An index outside the items falls back to the default: a stored 12 for cbxFSCol, which has
    // nine items, selects index 1, the number 2.
    const auto index = [&](QComboBox* box, int fallback) {
        const int i = ini.ReadInteger(s, box->objectName(), fallback);
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : fallback);
    };
    // The defaults are indexes: 1, 3 and 4 select the numbers 2, 4 and 5, the same values
    // WriteResultFile falls back to. Change both places together.
    index(m_cbxFSCol, 1);
    index(m_cbxDSCol, 3);
    index(m_cbxEmptyRowDis, 4);
    m_cbxSeparatorChar->setCurrentText(
        ini.ReadString(s, QStringLiteral("cbxSeparatorChar"), QStringLiteral("-")).left(1));
    m_cbxSetTeam->setChecked(ini.ReadBool(s, QStringLiteral("cbxSetTeam"), true));
    m_cbxSetChip->setChecked(ini.ReadBool(s, QStringLiteral("cbxSetChip"), true));
    m_cbxSetFilter->setChecked(ini.ReadBool(s, QStringLiteral("cbxSetFilter"), true));
    pageChange(m_pages->currentIndex());
}

void TfrmResultPrint::pageChange(int index)
{
    Q_UNUSED(index);
    // The hidden lottery-terminal page would show "tzz.jpg"; both pages shown here are slip pages.
    loadSlipPicture(QStringLiteral("tzd.jpg"));
}

void TfrmResultPrint::warn(const QString& text)
{
    TShareFunc::WarningBox(text, this);
}

// Unformatted output is the plain bets, formatted output the report with head and columns. The two
// stream calls count success differently: SaveBets must return more than zero, while ExportReport
// fails only below zero.
bool TfrmResultPrint::WriteResultFile(const QString& fileName, bool formatted)
{
    if (!formatted) {
        return m_stream.SaveBets(fileName) > 0;
    }
    TReportLayout layout;
    layout.SingleCols = itemNumber(m_cbxDSCol, 4);
    layout.ShowNumbers = m_chkShowChipID->isChecked();
    layout.HeaderText = GetMatchHeader();
    // An empty text gives an empty separator; left(1) holds the layout to one character at most.
    layout.Separator = m_cbxSeparatorChar->currentText().left(1);
    layout.GroupWidth = 4;
    layout.BlockRows = itemNumber(m_cbxEmptyRowDis, 5);
    layout.CompoundCols = itemNumber(m_cbxFSCol, 2);
    return m_stream.ExportReport(fileName, layout) >= 0;
}

void TfrmResultPrint::ExportExcelLists(QStringList& compounds, QStringList& singles)
{
    // The stream takes the singles first, the reverse of this method's own parameter order; both
    // are QStringList, so a swap would compile unnoticed.
    m_stream.SplitToStrings(singles, compounds, 14);
}

QString TfrmResultPrint::GetLotteryCode()
{
    return QStringLiteral("bjdc");
}

// Without a match list the result is an empty string. btnxprintClick therefore runs checkMatchList
// before it asks for the lines.
QString TfrmResultPrint::GetCodeLines()
{
    const std::optional<QJsonArray>& matches = BetEntry().matchList;
    return matches ? TResultExport::CodeLines(m_stream, *matches) : QString();
}

// Works on one line of the several-files output, so the saved and printed reports keep their #
// signs. With the box checked, "1#3" becomes "1*3".
QString TfrmResultPrint::TransformLine(const QString& line)
{
    if (!m_chkjtox->isChecked()) {
        return line;
    }
    // QString::replace changes the string in place, so it needs a copy of the const argument.
    QString r = line;
    return r.replace(u'#', u'*');
}

// Not a plain getter: with chkfjfs checked it splits the compounds in m_stream itself. The result
// is empty when the split fails, after a warning.
QStringList TfrmResultPrint::GetAllLines()
{
    // Starts true so that a list that needs no split still delivers its lines.
    bool expanded = true;
    QStringList lines;
    {
        TWaitCursor wait;
        // Without compounds nothing is split, so no undo snapshot is taken and the list does not
        // count as changed.
        if (m_chkfjfs->isChecked() && m_stream.CompoundCount() > 0) {
            // The list itself is split, as the command says; undo brings the compounds back.
            if (&m_stream == CurrentResultStream()) {
                // The snapshot has to precede the split, or undo would have no compounds to bring
                // back. It is taken only when m_stream is the current result list, the one undo
                // restores.
                UnDoList().Backup();
            }
            expanded = m_stream.ExpandCompounds();
            // Once set, the flag stays set: a second export finds no compounds left, yet the
            // caller must still redraw the list.
            m_listChanged = m_listChanged || expanded;
        }
        if (expanded) {
            lines = m_stream.GetText(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
    }
    // Shown after the inner scope has ended, so the message box does not appear under the wait
    // cursor.
    if (!expanded) {
        // Parts that silently held compounds would not be what the user asked for.
        warn(m_stream.ErrorString());
    }
    return lines;
}

// Looks up the teams of the issue and hands them on as host and visitor pairs in the order of the
// list, together with the bet text.
QString TfrmResultPrint::GetMatchHeader()
{
    QList<TResultExport::TFixture> fixtures;
    for (const TTeamVs& t : TLotIssue::GetTeamVsList(BetEntry().issue)) {
        fixtures.append({t.sHostTeam, t.sVisitTeam});
    }
    return TResultExport::MatchHeader(BetEntry().chipText, fixtures);
}

bool TfrmResultPrint::checkMatchList()
{
    const std::optional<QJsonArray>& matches = BetEntry().matchList;
    QString error;
    // A missing match list is checked as an empty one, so both cases produce their message in the
    // same place.
    if (!TResultExport::CheckMatchList(m_stream, matches.value_or(QJsonArray()), &error)) {
        warn(error);
        return false;
    }
    return true;
}

void TfrmResultPrint::btnxprintClick()
{
    // A slip for a position without its match would print another bet without a word: refused.
    if (!checkMatchList()) {
        return;
    }
    // The dialog closes only when Print reports success; otherwise it stays open for another try.
    if (SlipPrinter().Print(GetLotteryCode(), GetExtraText(), GetCodeLines())) {
        accept();
    }
}

// Shows its own warning on failure, so callers stop without a second message.
bool TfrmResultPrint::writeReport(const QString& file)
{
    TWaitCursor wait;
    if (!WriteResultFile(file, true)) {
        warn(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(file), m_stream.ErrorString()));
        return false;
    }
    return true;
}

void TfrmResultPrint::btnOuputTextClick()
{
    // Where the player chooses, so that the report can be found again; a scratch file of the
    // settings folder would be neither seen nor kept.
    const QString file = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        CurLotInfo().LotName + BetEntry().issue + QStringLiteral("投注结果"),
                                        QStringLiteral("txt"));
    // An empty name means that no file was chosen; nothing is then written or opened.
    if (!file.isEmpty() && writeReport(file)) {
        openFile(file, this);
    }
}

// Prints from the report file rather than building the text again, so paper and saved text come
// from the same writer. The scratch file has a fixed name and is overwritten by the next print.
bool TfrmResultPrint::PrintReport(QPrinter& printer, QString* error)
{
    const QString file = GetAppPathTempFile(QStringLiteral("lantu.txt"));
    // Leaves error untouched, which tells btnPrintTextClick that the user has already seen a
    // message.
    if (!writeReport(file)) {
        // Already shown.
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(file), in.errorString());
        }
        return false;
    }
    // The bytes are decoded as GBK, so this has to stay in step with the encoding the report is
    // written in.
    const QString text = Gbk::decode(in.readAll());
    TWaitCursor wait;
    return PrintReportText(text, printer, error);
}

void TfrmResultPrint::btnPrintTextClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QString error;
    // An empty error after a failure means that writeReport has already warned; a second box would
    // repeat it.
    if (!PrintReport(printer, &error) && !error.isEmpty()) {
        warn(error);
    }
}

// The settings writer creates the file with the chosen parts, then the info block is put in front
// if cbxSetTeam is checked, and the result is opened for the user to print.
void TfrmResultPrint::btnPrintSetClick()
{
    const QString file = GetAppPathFile(QStringLiteral("CurChip.txt"));
    QString error;
    // An empty writer is caught before the call and, having no reason of its own, ends in the
    // general message below.
    if (!m_writeSettings || !m_writeSettings(file, m_cbxSetChip->isChecked(), m_cbxSetFilter->isChecked(), &error)) {
        warn(error.isEmpty() ? QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(file)) : error);
        return;
    }
    if (m_cbxSetTeam->isChecked()) {
        QFile in(file);
        QByteArray text = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        // Closed before the save file is committed, because Windows does not replace a file that
        // is still open.
        in.close();
        // Joined as raw bytes, without decoding the settings text, so the writer's file must be
        // GBK as well.
        text.prepend(Gbk::encode(GetInfoBlock()));
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves the settings file as the writer made it.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
            warn(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(file), out.errorString()));
            return;
        }
    }
    openFile(file, this);
}

void TfrmResultPrint::btnOutputExcelClick()
{
    const QString file = SelectSaveFile(QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"),
                                        TShareFunc::BetFolder(),
                                        QStringLiteral("lantu_") + BetEntry().issue + QStringLiteral(".xlsx"),
                                        QStringLiteral("xlsx"));
    if (file.isEmpty()) {
        return;
    }
    TResultWorkbook data;
    data.LotName = CurLotInfo().LotName;
    data.Issue = BetEntry().issue;
    data.ChipText = BetEntry().chipText;
    data.Time = QDateTime::currentDateTime();
    ExportExcelLists(data.Compounds, data.Singles);
    // The workbook puts one character of a single into each column, so "3,1,0" would fill cells
    // with commas. Such singles go through the compound path, which splits the text into items.
    // Only the first one is examined; the rest are taken to have the same form.
    if (!data.Singles.isEmpty() && data.Singles.first().contains(u',')) {
        // Singles stay ahead of the compounds, which keeps the serial numbers in the usual order.
        data.Compounds = data.Singles + data.Compounds;
        data.Singles.clear();
    }
    QString error;
    {
        TWaitCursor wait;
        if (!WriteResultWorkbook(file, data, &error)) {
            warn(error);
            return;
        }
    }
    openFile(file, this);
}

// Asks for the part size and the file name before it touches the list, so cancelling either leaves
// the compounds unsplit and undo unused.
void TfrmResultPrint::btnSeveralFilesClick()
{
    Prompter::InputRequest request;
    request.caption = QStringLiteral("提示");
    request.prompt = QStringLiteral("请输入每个文件注数:");
    request.value = QStringLiteral("100");
    request.owner = this;
    const std::optional<QString> answer = AppContext::current().prompter().inputText(request);
    if (!answer) {
        return;
    }
    const int perFile = TResultExport::PartSize(*answer);
    // The time down to the second keeps the suggested names of successive exports apart.
    const QString name = QStringLiteral("lantu_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdhhmmss")) +
                         QStringLiteral(".txt");
    const QString file =
        SelectSaveFile(QStringLiteral("*.txt|*.txt"), TShareFunc::BetFolder(), name, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QStringList lines = GetAllLines();
    for (QString& line : lines) {
        line = TransformLine(line);
    }
    // Also reached when the split failed; GetAllLines has then shown the reason.
    if (lines.isEmpty()) {
        return;
    }
    QStringList written;
    QString error;
    // A failure here does not take back a split made by GetAllLines; m_listChanged still makes the
    // caller show the list anew.
    if (!TResultExport::WriteParts(lines, perFile, file, &written, &error)) {
        warn(error);
        return;
    }
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Question;
    msg.text = QStringLiteral("文件保存完毕！是否打开保存目录？");
    msg.buttons = Prompter::Yes | Prompter::No;
    msg.defaultButton = Prompter::No;
    msg.owner = this;
    if (!written.isEmpty() && AppContext::current().prompter().message(msg) == Prompter::Yes) {
        // Opens the folder that holds the last written part, not the part itself.
        openFile(QFileInfo(written.last()).absolutePath(), this);
    }
}
