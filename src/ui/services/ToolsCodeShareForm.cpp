/*
 * Queries the lists stored under a mobile number and fetches the one whose cell is clicked.
 * RzButton1Click replaces m_result and FillGrid draws it, so grid row i is element i of m_result,
 * which sg1ClickCell depends on. A fetched list goes into m_shareCode; the load column then
 * accepts the dialog, while the download column writes a file and leaves the dialog open. Service
 * calls run inside RunRequest, and their outcome is used only when it returns true. The mobile
 * numbers are read in the constructor and written in the destructor.
 */
#include "ui/services/ToolsCodeShareForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/ShareFunc.h"
#include "services/AppPath.h"
#include "services/DBIniFile.h"
#include "services/QmDialogs.h"
#include "services/QmUtils.h"
#include "services/RequestRun.h"
#include "ui/common/FormControls.h"

namespace {

    const QString HistorySection = QStringLiteral("user");
    const QString HistoryKey = QStringLiteral("codeshare.mobile");
    // The grid never shrinks below this, so it can show blank rows that have no result behind
    // them.
    constexpr int MinRows = 2;

    using FormControls::cell;

    // A missing or malformed meta object reads as an empty one, so JsonText then gets an undefined
    // value rather than this failing.
    QString metaText(const QJsonObject& item, const char* key)
    {
        return TCodeShare::JsonText(item.value(QStringLiteral("meta")).toObject().value(QLatin1StringView(key)));
    }

    // The grid is enabled again whatever way the download ends.
    class TDisabledWhile
    {
    public:
        explicit TDisabledWhile(QWidget* widget)
            : m_widget(widget)
        {
            m_widget->setEnabled(false);
        }
        ~TDisabledWhile()
        {
            m_widget->setEnabled(true);
        }
        // Not copyable, because a copy's destructor would enable the widget too early. The widget
        // must outlive the guard.
        TDisabledWhile(const TDisabledWhile&) = delete;
        TDisabledWhile& operator=(const TDisabledWhile&) = delete;

    private:
        QWidget* m_widget;
    };

} // namespace

TTfmToolsCodeShare::TTfmToolsCodeShare(QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("TfmToolsCodeShare"));
    setWindowTitle(QStringLiteral("云端号码"));

    cbbMobile = new QComboBox(this);
    cbbMobile->setObjectName(QStringLiteral("cbbMobile"));
    cbbMobile->setEditable(true);
    // Pressing Enter must not add the typed number; RzButton1Click adds it once a query has
    // succeeded.
    cbbMobile->setInsertPolicy(QComboBox::NoInsert);
    cbbMobile->setMinimumWidth(150);
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setEchoMode(QLineEdit::Password);
    edtKey->setMaximumWidth(150);
    RzButton1 = new QPushButton(QStringLiteral("查询"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton1->setDefault(true);

    sg1 = new QTableWidget(MinRows, ColumnCount, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setHorizontalHeaderLabels({QStringLiteral("时间"),
                                    QStringLiteral("玩法"),
                                    QStringLiteral("期号"),
                                    QStringLiteral("注数"),
                                    QStringLiteral("文件名"),
                                    QStringLiteral("备注"),
                                    QStringLiteral("下载"),
                                    QStringLiteral("加载")});
    sg1->verticalHeader()->hide();
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setWordWrap(false);
    sg1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    sg1->horizontalHeader()->setSectionResizeMode(ColNote, QHeaderView::Stretch);
    sg1->setColumnWidth(ColTime, 140);
    sg1->setColumnWidth(ColLot, 70);
    sg1->setColumnWidth(ColIssue, 70);
    sg1->setColumnWidth(ColCount, 60);
    sg1->setColumnWidth(ColFileName, 170);
    sg1->setColumnWidth(ColDownload, 60);
    sg1->setColumnWidth(ColLoad, 60);
    clearGrid(MinRows);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* mobileLabel = new QLabel(QStringLiteral("手机号:"), this);
    mobileLabel->setBuddy(cbbMobile);
    auto* keyLabel = new QLabel(QStringLiteral("密码:"), this);
    keyLabel->setBuddy(edtKey);
    top->addWidget(mobileLabel);
    top->addWidget(cbbMobile);
    top->addSpacing(10);
    top->addWidget(keyLabel);
    top->addWidget(edtKey);
    top->addSpacing(10);
    top->addWidget(RzButton1);
    top->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->addLayout(top);
    root->addWidget(sg1, 1);
    resize(800, 360);

    connect(RzButton1, &QPushButton::clicked, this, &TTfmToolsCodeShare::RzButton1Click);
    connect(sg1, &QTableWidget::cellClicked, this, &TTfmToolsCodeShare::sg1ClickCell);

    // Without user settings the history starts empty and the destructor saves nothing.
    if (TDBIniFile* ini = UserIni()) {
        m_mobiles = ReadJSON(*ini, HistorySection, HistoryKey, QJsonArray()).toArray();
    }
    for (const QJsonValue& v : std::as_const(m_mobiles)) {
        cbbMobile->addItem(TCodeShare::JsonText(v));
    }
    // The first item added to an empty box becomes current, so the choice and the text are cleared
    // to start blank.
    cbbMobile->setCurrentIndex(-1);
    cbbMobile->setEditText(QString());
}

TTfmToolsCodeShare::~TTfmToolsCodeShare()
{
    // Runs however the dialog was closed, so numbers added before a cancel are kept.
    if (TDBIniFile* ini = UserIni()) {
        WriteJSON(*ini, HistorySection, HistoryKey, m_mobiles);
    }
}

// Takes effect at the next FillGrid.
void TTfmToolsCodeShare::SetLotName(const QString& name)
{
    m_lotName = name;
}

void TTfmToolsCodeShare::clearGrid(int rows)
{
    sg1->clearContents();
    // 0 results give 2 rows, 5 give 5.
    sg1->setRowCount(std::max(rows, MinRows));
}

void TTfmToolsCodeShare::FillGrid()
{
    // This removes entries from m_result itself, not just from view, which keeps rows and elements
    // aligned. Entries dropped for one lottery come back only with a new query.
    TCodeShare::DropOtherLotteries(m_result, m_lotName);
    clearGrid(int(m_result.size()));
    const QIcon download = style()->standardIcon(QStyle::SP_DialogSaveButton);
    const QIcon load = style()->standardIcon(QStyle::SP_DialogOpenButton);
    for (qsizetype i = 0; i < m_result.size(); ++i) {
        const QJsonObject item = m_result[i].toObject();
        const int row = int(i);
        sg1->setItem(
            row, ColTime, cell(GetGoDateTimeString(TCodeShare::JsonText(item.value(QStringLiteral("update"))))));
        sg1->setItem(row, ColLot, cell(metaText(item, "lot")));
        sg1->setItem(row, ColIssue, cell(metaText(item, "issue")));
        sg1->setItem(row, ColCount, cell(metaText(item, "count")));
        sg1->setItem(row, ColFileName, cell(metaText(item, "filename")));
        sg1->setItem(row, ColNote, cell(metaText(item, "note")));
        QTableWidgetItem* down = cell(QStringLiteral("下载"));
        down->setIcon(download);
        down->setToolTip(QStringLiteral("下载到文件"));
        sg1->setItem(row, ColDownload, down);
        QTableWidgetItem* open = cell(QStringLiteral("加载"));
        open->setIcon(load);
        open->setToolTip(QStringLiteral("加载为投注结果"));
        sg1->setItem(row, ColLoad, open);
    }
}

void TTfmToolsCodeShare::RzButton1Click()
{
    const QString mobile = cbbMobile->currentText().trimmed();
    const QString password = edtKey->text().trimmed();
    // The old result goes first, so every early return below leaves blank rows that sg1ClickCell
    // ignores.
    m_result = QJsonArray();
    clearGrid(MinRows);
    // Only the number is required; an empty password is sent as it is.
    if (mobile.isEmpty()) {
        ShowBox(QStringLiteral("请输入方案对应的手机号!"), QString(), this);
        cbbMobile->setFocus();
        return;
    }
    if (!TCodeShare::CheckService()) {
        return;
    }
    QJsonArray items;
    TCodeShare::QueryResult result = TCodeShare::QueryResult::Failed;
    // The call writes into locals, so a cancelled or failed query puts nothing into m_result.
    if (!RunRequest(QStringLiteral("查询云端号码"), [&result, &mobile, &password, &items] {
            result = TCodeShare::Query(mobile, password, items);
        })) {
        ShowBox(QStringLiteral("已取消查询。"), QString(), this);
        return;
    }
    switch (result) {
    case TCodeShare::QueryResult::Failed:
        ShowBox(QStringLiteral("查询失败，请稍候再试！"), QString(), this);
        return;
    case TCodeShare::QueryResult::NotFound:
        ShowBox(QStringLiteral("无法查询到方案，请检查手机号或密码是否正确!"), QString(), this);
        return;
    case TCodeShare::QueryResult::Ok:
        break;
    }
    m_result = items;
    FillGrid();
    // Compared with the box, which holds the history plus this session's numbers, so a known
    // number is not added twice. The number is remembered even if FillGrid dropped all results as
    // belonging to other lotteries.
    if (cbbMobile->findText(mobile) < 0) {
        cbbMobile->addItem(mobile);
        TCodeShare::AddMobile(m_mobiles, mobile);
    }
}

void TTfmToolsCodeShare::sg1ClickCell(int row, int column)
{
    // With one result the grid still has two rows; a click on row 1 is out of range for m_result
    // and ends here.
    if ((column != ColDownload && column != ColLoad) || row < 0 || row >= m_result.size()) {
        return;
    }
    const QJsonObject item = m_result[row].toObject();
    // Lives to the end of the method, so the grid also stays disabled during the message boxes and
    // the save dialog.
    const TDisabledWhile disabled(sg1);
    TCodeShare::DownloadResult result = TCodeShare::DownloadResult::Failed;
    TShareCode code;
    // Taken from the box now, not from the query, so editing the box in between changes what is
    // sent.
    const QString password = edtKey->text().trimmed();
    if (!RunRequest(QStringLiteral("获取号码"), [&result, &item, &password, &code] {
            result = TCodeShare::Download(item, password, code);
        })) {
        TShareFunc::InfoBox(QStringLiteral("已取消获取号码。"), this);
        return;
    }
    // Replaced only on success: after a failure ShareCode still gives the previous list.
    if (result == TCodeShare::DownloadResult::Ok) {
        m_shareCode = std::move(code);
    }
    switch (result) {
    case TCodeShare::DownloadResult::Ok:
        break;
    case TCodeShare::DownloadResult::Failed:
        TShareFunc::InfoBox(QStringLiteral("号码获取失败,请稍候再试!"), this);
        return;
    case TCodeShare::DownloadResult::Empty:
        TShareFunc::InfoBox(QStringLiteral("号码文件为空,请稍候再试!"), this);
        return;
    case TCodeShare::DownloadResult::TooLarge:
        // Shifting by 20 turns bytes into megabytes: 5242880 >> 20 is 5.
        TShareFunc::InfoBox(QStringLiteral("号码文件过大(超过 %1 MB 或 %2 行),无法获取!")
                                .arg(TCodeShare::MaxCodeBytes >> 20)
                                .arg(TCodeShare::MaxCodeLines),
                            this);
        return;
    }
    // The codes are already in m_shareCode, where the caller picks them up once the dialog is
    // accepted.
    if (column == ColLoad) {
        accept();
        return;
    }
    const QString file = SelectSaveFile(QStringLiteral("*.txt|*.txt"),
                                        QString(),
                                        TCodeShare::SaveFileName(metaText(item, "filename")),
                                        QStringLiteral("txt"));
    // No file chosen; the list stays in m_shareCode all the same.
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!TCodeShare::SaveCodes(file, m_shareCode.Codes(), &error)) {
        TShareFunc::WarningBox(QStringLiteral("号码文件保存失败！\r\n") + error, this);
        return;
    }
    ShowFileSaveOk(file);
}
