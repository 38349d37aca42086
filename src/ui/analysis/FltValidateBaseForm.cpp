/*
 * Checks bets against the filter conditions and shows the outcome as an HTML page to print,
 * preview or save. RunValidate puts the bets of the chosen tab into a file, locks the form with
 * BeginCheck, prepares a private copy of the filter plan if one is used, has the report built and
 * unlocks with EndCheck before showing page or error. The page is then either in view, with its
 * bytes kept in m_pageBytes, or only named by m_pageFile when the system browser shows it.
 * Printing, preview and saving go through pageBytes and pageDocument, which hide that difference.
 */
#include "ui/analysis/FltValidateBaseForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "analysis/FltCheckReport.h"
#include "analysis/StatRange.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "ui/common/FormButtons.h"
#include "ui/common/HtmlPrint.h"
#include "ui/common/LotControl.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/WaitCursor.h"

namespace {

    using FormButtons::wideButton;

    QCheckBox* validateCheckBox(const QString& text, const char* name, bool checked, QWidget* parent)
    {
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(QLatin1StringView(name));
        box->setChecked(checked);
        return box;
    }

    QLabel* validateNote(const QString& text, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #000080;"));
        return label;
    }

    // QLineEdit's own limit, which stands for "no maximum length".
    constexpr int NoMaxLength = 32767;

} // namespace

const QString& TfrmFltValidateBase::SettingsSection()
{
    // The constructor reads the last single bet under this section and closeEvent writes it back,
    // so a new name here would lose the stored bet.
    static const QString text = QStringLiteral("frmFltValidate");
    return text;
}

const QString& TfrmFltValidateBase::SingleBetKey()
{
    static const QString text = QStringLiteral("edtAChip");
    return text;
}

TfrmFltValidateBase::TfrmFltValidateBase(QWidget* parent)
    : TfrmFileBase(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmFltValidateBase"));
    setWindowTitle(QStringLiteral("过滤校验"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Closing this window must not count as closing the application's last one, even if no other
    // window is visible.
    setAttribute(Qt::WA_QuitOnClose, false);
    setSizeGripEnabled(true);
    setMinimumSize(680, 480);
    resize(760, 620);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    m_pageValidate = new QTabWidget(this);
    m_pageValidate->setObjectName(QStringLiteral("pageValidate"));
    // The tabs have to be added in the order of the page constants, because RunValidate and
    // SetHistoryTabVisible use those constants as tab indexes.
    m_pageValidate->addTab(createSingleBetPage(), QStringLiteral(" 单注校验 "));
    m_pageValidate->addTab(createListPage(PageResultList), QStringLiteral(" 过滤前校验 "));
    m_pageValidate->addTab(createListPage(PageRemovedBets), QStringLiteral(" 被滤除注校验 "));
    m_pageValidate->addTab(createHistoryPage(), QStringLiteral(" 历史开奖校验 "));
    // A hidden tab keeps its index, so the page constants hold whether or not the history tab is
    // shown.
    m_pageValidate->setTabVisible(PageHistory, false);
    // Maximum keeps the tabs at their natural height, and the report view below takes the space
    // that is left.
    m_pageValidate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    root->addWidget(m_pageValidate);

    m_web1 = new QTextBrowser(this);
    m_web1->setObjectName(QStringLiteral("web1"));
    // A clicked link must not replace the report in the view, because the print and save code
    // takes the view's document for the report.
    m_web1->setOpenLinks(false);
    root->addWidget(m_web1, 1);

    auto* bottom = new QHBoxLayout;
    m_prgValidate = new QProgressBar(this);
    m_prgValidate->setObjectName(QStringLiteral("prgValidate"));
    m_prgValidate->setRange(0, 100);
    m_prgValidate->setValue(0);
    m_prgValidate->setTextVisible(false);
    m_prgValidate->setMaximumHeight(16);
    bottom->addWidget(m_prgValidate, 1);
    bottom->addSpacing(12);
    m_btnPrint = wideButton(QStringLiteral("打印"), "btnPrint", this);
    m_btnPrintView = wideButton(QStringLiteral("预览"), "btnPrintView", this);
    m_btnSave = wideButton(QStringLiteral("保存"), "btnSave", this);
    m_btnHelp = wideButton(QStringLiteral("帮助"), "btnHelp", this);
    m_btnClose = wideButton(QStringLiteral("关闭"), "btnClose", this);
    for (QPushButton* b : {m_btnPrint, m_btnPrintView, m_btnSave, m_btnHelp, m_btnClose}) {
        bottom->addWidget(b);
    }
    root->addLayout(bottom);

    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmFltValidateBase::btnPrintClick);
    connect(m_btnPrintView, &QPushButton::clicked, this, &TfrmFltValidateBase::btnPrintViewClick);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmFltValidateBase::btnSaveClick);
    connect(m_btnHelp, &QPushButton::clicked, this, &TfrmFltValidateBase::btnHelpClick);
    // Closing through QWidget::close passes closeEvent, which stores the single bet.
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnComplexInput, &QPushButton::clicked, this, &TfrmFltValidateBase::btnComplexInputClick);

    // Form creation: the last single bet and the default history range.
    TLotControl::Attach(m_edtAChip);
    const TExtIniFile& ini = MainIni();
    // A fresh installation has no stored bet and starts with this sample.
    SetSingleBet(ini.ReadString(SettingsSection(), SingleBetKey(), QStringLiteral("31031031031031")));
    // Read once per form; FillIssueRange uses it as the length of the range it preselects.
    m_defaultIssues = ini.ReadInteger(QStringLiteral("LotStat"), QStringLiteral("DefaultIssues"), 30);
    setPageButtonsEnabled(false);
}

TfrmFltValidateBase::~TfrmFltValidateBase() = default;

QWidget* TfrmFltValidateBase::createSingleBetPage()
{
    auto* page = new QWidget(m_pageValidate);
    page->setObjectName(QStringLiteral("tabSingleBet"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        validateNote(QStringLiteral("对一注单式投注逐个过滤条件进行校验，列出每个条件的校验结果及容错判定。"), page));

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("单式投注："), page);
    m_edtAChip = new QLineEdit(page);
    m_edtAChip->setObjectName(QStringLiteral("edtAChip"));
    label->setBuddy(m_edtAChip);
    QFont mono = m_edtAChip->font();
    mono.setPixelSize(14);
    // The font is set before the width is measured, so that 14 characters fit at this size.
    m_edtAChip->setFont(mono);
    m_edtAChip->setMinimumWidth(m_edtAChip->fontMetrics().horizontalAdvance(QStringLiteral("31031031031031")) + 24);
    m_btnComplexInput = wideButton(QStringLiteral("历史"), "btnComplexInput", page);
    m_btnComplexInput->setToolTip(QStringLiteral("选取一期开奖结果作为单式投注"));
    m_btnAdjustChip = wideButton(QStringLiteral("转换"), "btnAdjustChip", page);
    m_btnAdjustChip->setToolTip(QStringLiteral("将单式投注转换为所选场次的结果"));
    m_btnAdjustChip->hide();
    row->addWidget(label);
    row->addWidget(m_edtAChip);
    row->addWidget(m_btnComplexInput);
    row->addWidget(m_btnAdjustChip);
    row->addStretch(1);
    layout->addLayout(row);

    auto* options = new QHBoxLayout;
    m_chkAutoToN = validateCheckBox(QStringLiteral("自动转换为任N场结果"), "chkAutoToN", true, page);
    m_chkAutoToN->hide();
    m_chkValidateAll = validateCheckBox(QStringLiteral("显示全部校验结果"), "chkValidateAll", true, page);
    options->addWidget(m_chkAutoToN);
    options->addWidget(m_chkValidateAll);
    options->addStretch(1);
    options->addWidget(validateButton("btnValidate", PageSingleBet, page));
    layout->addLayout(options);
    return page;
}

QWidget* TfrmFltValidateBase::createListPage(int mode)
{
    auto* page = new QWidget(m_pageValidate);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    // One function builds both list tabs. The tab for removed bets has no box for showing all
    // results, and RunValidate accordingly leaves showAll false for it.
    if (mode == PageResultList) {
        page->setObjectName(QStringLiteral("tabResultList"));
        layout->addWidget(validateNote(
            QStringLiteral("对当前投注结果逐注进行过滤条件校验，列出每注投注的校验结果及容错判定。"), page));
        m_chkValidateAll2 = validateCheckBox(QStringLiteral("显示全部校验结果"), "chkValidateAll2", false, page);
        row->addWidget(m_chkValidateAll2);
        row->addStretch(1);
        row->addWidget(validateButton("RzBitBtn1", PageResultList, page));
    } else {
        page->setObjectName(QStringLiteral("tabRemovedBets"));
        layout->addWidget(validateNote(
            QStringLiteral("对最近一次过滤操作中被滤除的投注逐注进行过滤条件校验，查看每注被滤除的原因。"), page));
        row->addStretch(1);
        row->addWidget(validateButton("RzBitBtn2", PageRemovedBets, page));
    }
    layout->addStretch(1);
    layout->addLayout(row);
    return page;
}

QWidget* TfrmFltValidateBase::createHistoryPage()
{
    auto* page = new QWidget(m_pageValidate);
    page->setObjectName(QStringLiteral("tabHistory"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(validateNote(
        QStringLiteral("用每期开奖结果（转换为所选场次）逐个校验过滤条件，查看各条件在历史开奖中的表现。"), page));
    auto* row = new QHBoxLayout;
    // Both boxes stay empty until FillIssueRange is called.
    m_cbxIssueMin = new QComboBox(page);
    m_cbxIssueMin->setObjectName(QStringLiteral("cbxIssueMin"));
    m_cbxIssueMin->setMinimumWidth(90);
    m_cbxIssueMin->setMaxVisibleItems(20);
    m_cbxIssueMax = new QComboBox(page);
    m_cbxIssueMax->setObjectName(QStringLiteral("cbxIssueMax"));
    m_cbxIssueMax->setMinimumWidth(90);
    m_cbxIssueMax->setMaxVisibleItems(20);
    // Made without validateButton, whose click would call RunValidate, and that ignores the
    // history page.
    m_btnValidateHis = wideButton(QStringLiteral("开始校验"), "btnValidateHis", page);
    row->addWidget(new QLabel(QStringLiteral("校验范围： 从"), page));
    row->addWidget(m_cbxIssueMin);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    row->addWidget(m_cbxIssueMax);
    row->addWidget(new QLabel(QStringLiteral("期"), page));
    row->addStretch(1);
    row->addWidget(m_btnValidateHis);
    layout->addStretch(1);
    layout->addLayout(row);
    return page;
}

QPushButton* TfrmFltValidateBase::validateButton(const char* name, int tag, QWidget* parent)
{
    QPushButton* b = wideButton(QStringLiteral("开始校验"), name, parent);
    b->setProperty("tag", tag);
    // The tag is captured by value, so the button keeps its own mode; with the form as context the
    // connection ends when the form is destroyed.
    connect(b, &QPushButton::clicked, this, [this, tag] {
        RunValidate(tag);
    });
    return b;
}

// ---------------------------------------------------------------- single bet

QString TfrmFltValidateBase::GetSingleBet()
{
    const QString text = m_edtAChip->text().trimmed();
    // The trimmed text goes back into the field, so what is checked is also what the user sees.
    if (text != m_edtAChip->text()) {
        m_edtAChip->setText(text);
    }
    const int maxLength = m_edtAChip->maxLength();
    // A field with a length limit is complete at that limit, any other at MatchCount. With a limit
    // of 14, 13 characters give an empty text. Only the length is tested here, not the characters.
    const int complete = maxLength != NoMaxLength ? maxLength : CurLotDef::MatchCount;
    return text.size() == complete ? text : QString();
}

void TfrmFltValidateBase::SetSingleBet(const QString& bet)
{
    m_edtAChip->setText(bet);
}

void TfrmFltValidateBase::btnComplexInputClick()
{
    QString result;
    // Cancelling or an empty result leaves the bet already entered.
    if (TfrmLotteryData::SelectResult(result, this) && !result.isEmpty()) {
        SetSingleBet(result);
    }
}

// ---------------------------------------------------------------- the check

bool TfrmFltValidateBase::BuildCheckList()
{
    // The plan is copied into a local list and handed to m_checkList only after every filter was
    // prepared. On failure the local copy is destroyed and the member keeps its former value.
    auto list = std::make_unique<TFilterFactory>();
    // Set before CopyPlan, so that it is already in force while the filters are copied.
    list->SetOwnPluginCopies(true);
    list->CopyPlan(FilterFactory());
    if (!list->PrepareAll()) {
        return false;
    }
    m_checkList = std::move(list);
    return true;
}

TFilterFactoryBase* TfrmFltValidateBase::CheckList() const
{
    // The form keeps ownership. The pointer is null outside a check and must not be kept beyond
    // FreeCheckList.
    return m_checkList.get();
}

void TfrmFltValidateBase::FreeCheckList()
{
    m_checkList.reset();
}

void TfrmFltValidateBase::RunValidate(int mode)
{
    // The history page is outside this range and is ignored, as is a second call while a check is
    // running.
    if (mode < PageSingleBet || mode > PageRemovedBets || m_checking) {
        return;
    }
    // Brings the matching tab forward when the check is started from code and not by its button.
    m_pageValidate->setCurrentIndex(mode);
    const TWorkFiles& files = LotteryState().WorkFiles;
    QString betFile;
    bool showAll = false;
    if (mode == PageSingleBet) {
        const QString bet = GetSingleBet();
        if (bet.isEmpty()) {
            // With the form hidden an incomplete bet ends the call without a message, since there
            // is no field to send the user to.
            if (isVisible()) {
                TShareFunc::WarningBox(QStringLiteral("请录入完整的单式投注结果后执行单注校验！"), this);
                m_edtAChip->setFocus();
            }
            return;
        }
        betFile = files.TempTZ;
        // The old file goes before a stream is opened on the same name, so bets left by an earlier
        // check cannot join the single bet.
        QFile::remove(betFile);
        TChipStream stream(betFile);
        stream.AddBet(bet);
        // Only a negative result means failure.
        if (stream.SaveBinary(betFile) < 0) {
            ShowFailure(stream.ErrorString());
            return;
        }
        showAll = m_chkValidateAll->isChecked();
    } else if (mode == PageResultList) {
        betFile = files.TempTZ;
        // Without a current result an empty stream is saved, so the check sees no bets and not
        // those of an earlier run that used the same file.
        TChipStream empty;
        TChipStream& current = CurrentResultStream() ? *CurrentResultStream() : empty;
        if (current.SaveBinary(betFile) < 0) {
            ShowFailure(current.ErrorString());
            return;
        }
        showAll = m_chkValidateAll2->isChecked();
    } else {
        // The removed bets are read from the file as it stands; nothing is written to it here.
        betFile = files.FltTZ;
    }

    // The form is locked only after the bet file is ready, so the early returns above need no
    // EndCheck.
    if (!BeginCheck()) {
        return;
    }
    m_checkingPage = mode;
    TWaitCursor wait;
    // Carries the page's path on success and the reason on failure, the way WriteReport fills it.
    QString report;
    bool made = false;
    // Without a filter list the copy is skipped and the report is built directly; FreeCheckList
    // then has nothing to release.
    if (!UsesFilterList() || BuildCheckList()) {
        made = BuildReport(betFile, showAll, report);
        FreeCheckList();
    }
    // Unlocked before the page is shown, so that the button states set by ShowReport are the last
    // ones to apply.
    EndCheck();
    if (!made && report.isEmpty()) {
        // The user stopped at a filter that cannot be prepared.
        return;
    }
    if (made && QFileInfo::exists(report)) {
        ShowReport(report);
    } else {
        ShowFailure(report);
    }
}

bool TfrmFltValidateBase::BeginCheck()
{
    if (m_checking) {
        return false;
    }
    m_checking = true;
    // Disabling the tabs keeps the user from starting another check or changing its input, while
    // m_checking stops calls made from code.
    m_pageValidate->setEnabled(false);
    setPageButtonsEnabled(false);
    return true;
}

void TfrmFltValidateBase::EndCheck()
{
    m_checking = false;
    m_pageValidate->setEnabled(true);
    // Print, preview and save come back only if there is a page. After a failed check that can
    // still be the page of the check before.
    setPageButtonsEnabled(m_pageInView || !m_pageFile.isEmpty());
}

void TfrmFltValidateBase::ShowFailure(const QString& reason)
{
    TShareFunc::WarningBox(QStringLiteral("对不起，过滤校验失败！\r\n") + reason, this);
}

// ---------------------------------------------------------------- history range

void TfrmFltValidateBase::FillIssueRange()
{
    // Empty parts are skipped, so a closing line break adds no blank issue: "A\r\nB\r\n" gives two
    // entries.
    const QStringList list = TLotIssueOne::GetIssueList(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QComboBox* box : {m_cbxIssueMin, m_cbxIssueMax}) {
        box->clear();
        box->addItems(list);
    }
    const TStatRange range = TStatRange::Default(list, BetEntry().issue.trimmed(), m_defaultIssues);
    // The range holds positions in list, which fit both boxes because both were filled from it in
    // the same order.
    m_cbxIssueMin->setCurrentIndex(range.start);
    m_cbxIssueMax->setCurrentIndex(range.end);
}

void TfrmFltValidateBase::SetHistoryTabVisible(bool visible)
{
    m_pageValidate->setTabVisible(PageHistory, visible);
}

// ---------------------------------------------------------------- the page

void TfrmFltValidateBase::ShowReport(const QString& fileName)
{
    m_pageFile = fileName;
    const qint64 size = QFileInfo(fileName).size();
    if (size > TFltCheckReport::WindowPageLimit) {
        // The size is shown in units of 1024 * 1024 bytes with one decimal: 5767168 bytes read as
        // 5.5 MB.
        const QString question =
            QStringLiteral("校验结果页面较大（%1 MB），在本窗口中显示需要很长时间。\r\n要用系统浏览器打开它吗？")
                .arg(double(size) / (1024 * 1024), 0, 'f', 1);
        // The browser is tried only after a Yes. If the user declines or it cannot be opened, the
        // page is loaded into this window after all.
        if (TShareFunc::QuestionBox(question, Prompter::Yes | Prompter::No, Prompter::Yes, this) == Prompter::Yes &&
            AppContext::current().prompter().openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()))) {
            // clearPage also empties m_pageFile and disables the buttons, so both are set again
            // below. m_pageInView stays false, which makes printing and saving read the file and
            // not the short notice in the view.
            clearPage();
            m_web1->setHtml(QStringLiteral("<p style=\"color:#000080\">校验结果已在系统浏览器中打开：%1</p>")
                                .arg(fileName.toHtmlEscaped()));
            m_pageFile = fileName;
            setPageButtonsEnabled(true);
            return;
        }
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowFailure(file.errorString());
        return;
    }
    // A range of 0 to 0 turns the bar into a busy indicator. Events are processed once so that it
    // gets painted, without user input, so that no click is handled before the page is loaded.
    m_prgValidate->setRange(0, 0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The page's own bytes: another check window may rewrite the page file while this one shows it.
    m_pageBytes = file.readAll();
    // The page file is in GBK, while m_pageBytes keeps the undecoded bytes for saving.
    m_web1->setHtml(Gbk::decode(m_pageBytes));
    m_pageInView = true;
    m_prgValidate->setRange(0, 100);
    m_prgValidate->setValue(0);
    setPageButtonsEnabled(true);
}

void TfrmFltValidateBase::clearPage()
{
    m_web1->clear();
    m_pageBytes.clear();
    m_pageInView = false;
    m_pageFile.clear();
    setPageButtonsEnabled(false);
}

void TfrmFltValidateBase::setPageButtonsEnabled(bool enabled)
{
    m_btnPrint->setEnabled(enabled);
    m_btnPrintView->setEnabled(enabled);
    m_btnSave->setEnabled(enabled);
}

QByteArray TfrmFltValidateBase::pageBytes() const
{
    // The kept bytes come first, as the file may have been rewritten since. An empty array stands
    // for no page as well as for an unreadable file, and callers test for that.
    if (m_pageInView) {
        return m_pageBytes;
    }
    QFile file(m_pageFile);
    if (m_pageFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

QTextDocument* TfrmFltValidateBase::pageDocument(std::unique_ptr<QTextDocument>& loaded)
{
    // The view's document is lent out and loaded stays null. Otherwise loaded owns the new
    // document, so the caller must keep it for as long as the returned pointer is used.
    if (m_pageInView) {
        return m_web1->document();
    }
    const QByteArray bytes = pageBytes();
    if (bytes.isEmpty()) {
        return nullptr;
    }
    loaded = std::make_unique<QTextDocument>();
    // The same default font as in the view, so that a page read from disk prints like one shown
    // here.
    loaded->setDefaultFont(m_web1->document()->defaultFont());
    loaded->setHtml(Gbk::decode(bytes));
    return loaded.get();
}

bool TfrmFltValidateBase::PrintPage(QPrinter& printer)
{
    std::unique_ptr<QTextDocument> loaded;
    QTextDocument* document = pageDocument(loaded);
    if (!document) {
        return false;
    }
    return PrintHtmlDocument(*document, printer);
}

void TfrmFltValidateBase::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!PrintPage(printer)) {
        TShareFunc::InfoBox(QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！"), this);
    }
}

void TfrmFltValidateBase::btnPrintViewClick()
{
    // Declared outside the preview so that it outlives it: the paint handler holds only the bare
    // document pointer.
    std::unique_ptr<QTextDocument> loaded;
    QTextDocument* document = pageDocument(loaded);
    QPrinter printer(QPrinter::HighResolution);
    if (!document || !printer.isValid()) {
        TShareFunc::InfoBox(QStringLiteral("对不起，执行打印预览时出现未知错误！"), this);
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    preview.resize(size());
    // The preview asks for painting again whenever the page setup changes, so the document is laid
    // out anew for each request.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [document](QPrinter* target) {
        PrintHtmlDocument(*document, *target);
    });
    preview.exec();
}

void TfrmFltValidateBase::btnSaveClick()
{
    const QByteArray bytes = pageBytes();
    if (bytes.isEmpty()) {
        return;
    }
    std::unique_ptr<QTextDocument> loaded;
    const QTextDocument* document = pageDocument(loaded);
    // The document is needed only for its title, which becomes the suggested file name; without a
    // document the suggestion is empty.
    const QString title = document ? document->metaInformation(QTextDocument::DocumentTitle) : QString();
    const QString file =
        SelectSaveFile(QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"), QString(), title, QStringLiteral("htm"));
    if (file.isEmpty()) {
        return;
    }
    // The page as it was written, in its own code page, so that it reads the same in any browser.
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        TShareFunc::InfoBox(QStringLiteral("对不起，执行保存操作时出现未知错误！"), this);
    }
}

void TfrmFltValidateBase::btnHelpClick()
{
    TShareFunc::ShowHelp(LotteryState().HelpFile, m_helpContext);
}

// ---------------------------------------------------------------- events

void TfrmFltValidateBase::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and keep the page. Only a show made by the program starts with an empty one.
    if (!event->spontaneous()) {
        clearPage();
    }
}

void TfrmFltValidateBase::closeEvent(QCloseEvent* event)
{
    // The text is stored as typed, even if incomplete; GetSingleBet tests its length when a check
    // is started.
    MainIni().WriteString(SettingsSection(), SingleBetKey(), m_edtAChip->text());
    TfrmFileBase::closeEvent(event);
}

bool TfrmFltValidateBase::WriteReport(const QString& betFile, const TPageWrite& write, QString& reportFile)
{
    TChipStream bets(betFile);
    // Each report goes to this one file and replaces the one before, which is why the view keeps
    // its own bytes.
    const QString page = LotteryState().WorkFiles.FltCheck;
    QString error;
    if (write(bets, page, &error) != TFltCheckReport::Outcome::Written) {
        // On any outcome but Written the caller gets the error text in place of the path, and
        // RunValidate shows it as the reason.
        reportFile = error;
        return false;
    }
    reportFile = page;
    return true;
}
