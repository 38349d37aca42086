/*
 * Offers fixed tables and trend charts as buttons in a tool box and displays the one chosen. A
 * button triggers its action, which leads to RunStat: ids below ChartItemBase become a table page,
 * the others a chart or an item table. CreateWebPages clicks the same buttons from code and saves
 * what each run leaves in the page file or the chart, so it relies on the run being finished when
 * the click returns. The constructor must register the actions before it builds the groups,
 * because the groups look them up by name.
 */
#include "ui/analysis/HisStatForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/HisStatTables.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/StatChart.h"
#include "ui/common/WaitCursor.h"

namespace {

    // Caption and indicator name of each trend item.
    const char* const TrendItems[][2] = {
        {"胜场数走势图", "胜场数"},
        {"平场数走势图", "平场数"},
        {"负场数走势图", "负场数"},
        {"胜平个数走势图", "胜平场数"},
        {"胜负个数走势图", "胜负场数"},
        {"平负个数走势图", "平负场数"},
        {"主场连胜走势图", "主场连胜"},
        {"主场连平走势图", "主场连平"},
        {"主场连负走势图", "主场连负"},
        {"积分和走势图", "积分和"},
        {"邻号间距和走势图", "邻号间距和"},
        {"号码位积和走势图", "号码位积和"},
        {"连号个数走势图", "连号个数"},
        {"断点数走势图", "断点数"},
        {"奇偶断点数走势图", "奇偶断点"},
        {"大小断点数走势图", "大小断点"},
    };

    // What an item without rows lacks, and where it comes from.
    QString missingText(int statId)
    {
        // Odds tables stay empty until odds are entered for drawn issues, so results alone do not
        // fill them and the hint names another place.
        if (THisStatTables::IsOddsTable(statId)) {
            return QStringLiteral("没有可统计的赔率：这几张表读取已开奖各期在“数据图表”→“赔率数据维护”中录入的赔率。");
        }
        return QStringLiteral("统计范围内没有开奖结果：开奖结果在“数据图表”→“开奖记录维护”（Ctrl+E）中录入或导入，"
                              "或由“在线更新”→“数据更新”下载。");
    }

} // namespace

TfrmHisStat::TfrmHisStat(QWidget* parent)
    : TfrmStat(parent)
{
    setObjectName(QStringLiteral("frmHisStat"));
    SetTitle(QStringLiteral("历史数据统计"));
    AddStatAction(QStringLiteral("actBetProbStat"), THisStatTables::ProbRank, QStringLiteral("概率排名区间统计"));
    AddStatAction(QStringLiteral("actBetBonusStat"), THisStatTables::Bonus, QStringLiteral("理论奖金区间统计"));
    QList<QAction*> trends;
    int n = 0;
    // The trend items share one id and differ only in the indicator name passed as the parameter.
    // Their object names run from actTrend01 to actTrend16.
    for (const auto& item : TrendItems) {
        trends.append(AddStatAction(QStringLiteral("actTrend%1").arg(++n, 2, 10, QLatin1Char('0')),
                                    TrendItemId,
                                    QString::fromUtf8(item[0]),
                                    QString::fromUtf8(item[1])));
    }

    // Finds an action among the children of this window by its object name. A misspelt or not yet
    // registered name gives null, which addGroup would dereference.
    const auto action = [this](const char* name) {
        return findChild<QAction*>(QLatin1StringView(name));
    };
    m_grpbLeft = new QToolBox(ItemPanel());
    m_grpbLeft->setObjectName(QStringLiteral("grpbLeft"));
    // One exclusive group spans the three tool box pages, so choosing an item on one page unchecks
    // the item chosen on another.
    m_itemButtons = new QButtonGroup(this);
    m_itemButtons->setExclusive(true);
    // The order of groups and items decides the page numbers in CreateWebPages: five items here,
    // four in the next group, then sixteen trends. The first trend is therefore DYJ10 and the last
    // DYJ25.
    addGroup(QStringLiteral("常规数据分析"),
             {action("actCodeMap"),
              action("actCodeCount"),
              action("actCodeSeq"),
              action("actCodeSum"),
              action("actCodeOther")});
    addGroup(QStringLiteral("高级数据分析"),
             {action("actCodeEigen"), action("actEuroBet30Stat"), action("actBetProbStat"), action("actBetBonusStat")});
    addGroup(QStringLiteral("走势图分析"), trends);
    m_grpbLeft->setCurrentIndex(0);
    ItemPanel()->layout()->addWidget(m_grpbLeft);

    auto* btnCreateAll = new QPushButton(QStringLiteral("生成网页"), this);
    btnCreateAll->setObjectName(QStringLiteral("btnCreateAll"));
    btnCreateAll->setAutoDefault(false);
    btnCreateAll->hide();
    AddTopPanelWidget(btnCreateAll);
    connect(btnCreateAll, &QPushButton::clicked, this, &TfrmHisStat::btnCreateAllClick);
}

int TfrmHisStat::CreateWebPages(QString& folder, QString* error)
{
    folder = TShareFunc::GetAppFile(QStringLiteral("soft/www/"));
    // The picture folder is made when missing rather than failing on the first chart.
    if (!QDir().mkpath(folder + QStringLiteral("pic"))) {
        if (error) {
            *error = QStringLiteral("无法建立文件夹 ") + QDir::toNativeSeparators(folder + QStringLiteral("pic"));
        }
        return 0;
    }
    // The clicks below replace the current item, so its id, caption and parameter are kept to
    // bring it back at the end.
    const int statId = StatId();
    const QString caption = StatCaption();
    const QString param = StatParam();
    int number = 0;
    for (QAbstractButton* button : m_itemButtons->buttons()) {
        const int written = PagesWritten();
        // click emits clicked even for a button that is already checked, so the item on display at
        // the start is run like the others.
        button->click();
        ++number;
        const QString page = folder + QStringLiteral("DYJ%1.htm").arg(number);
        bool ok = false;
        if (StatId() < ChartItemBase) {
            // Without a page of its own the page file still holds the item before.
            if (PagesWritten() == written) {
                if (error) {
                    *error = QStringLiteral("“%1”的统计页面没有生成。").arg(StatCaption());
                }
                return 0;
            }
            // QFile::copy does not overwrite, so the page of an earlier run has to be removed
            // first.
            QFile::remove(page);
            ok = QFile::copy(PageFile(), page);
            if (!ok && error) {
                *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(page);
            }
        } else {
            // The relative path serves twice: joined to folder it is where the picture is saved,
            // and unchanged it is the image source in the page, which keeps the pages usable when
            // the whole folder is moved. The page is written only after its picture was saved.
            const QString picture = QStringLiteral("pic/DYJ%1.png").arg(number);
            ok = Chart()->SavePicture(folder + picture, "PNG", error) &&
                 WriteStatPage(page,
                               QStringLiteral("<tr><td align=center><img src=\"") + picture +
                                   QStringLiteral("\"></td></tr>"),
                               error);
        }
        if (!ok) {
            return 0;
        }
    }
    SetStatId(statId);
    SetStatCaption(caption);
    SetStatParam(param);
    // With a negative id there was no item to run again.
    if (statId >= 0) {
        btnQueryClick();
    }
    return number;
}

void TfrmHisStat::btnCreateAllClick()
{
    QString folder;
    QString error;
    const int count = CreateWebPages(folder, &error);
    // The count is either 0 or the number of buttons, never a part of it, because one failed page
    // makes CreateWebPages return 0.
    if (count == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，统计网页生成失败！\r\n") + error, this);
    } else if (count > 1) {
        TShareFunc::InfoBox(QStringLiteral("恭喜，开奖数据统计网页生成成功！\r\n\r\n网页数量：") +
                                QString::number(count) + QStringLiteral("\r\n保存路径：") +
                                QDir::toNativeSeparators(folder),
                            this);
    }
}

TfrmHisStat::~TfrmHisStat() = default;

TfrmHisStat* TfrmHisStat::ShowWindow(QWidget* parent)
{
    auto* form = new TfrmHisStat(parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The window opens on its first item rather than on an empty page.
    if (QAbstractButton* first = form->m_itemButtons->buttons().value(0)) {
        first->click();
    }
    form->show();
    return form;
}

void TfrmHisStat::addGroup(const QString& caption, const QList<QAction*>& items)
{
    auto* page = new QWidget(m_grpbLeft);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (QAction* item : items) {
        auto* button = new QToolButton(page);
        // mid(3) drops the prefix "act", so actCodeMap gives btnCodeMap.
        button->setObjectName(QStringLiteral("btn") + item->objectName().mid(3));
        button->setText(item->text());
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(24);
        button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 10px; }"
                                             "QToolButton:checked { background-color: #d6e6f7; color: #000080; }"));
        m_itemButtons->addButton(button);
        layout->addWidget(button);
        // Connected to the action rather than to RunStat, so that a button and its action take the
        // same path and the item's caption and parameter come along.
        connect(button, &QToolButton::clicked, item, &QAction::trigger);
    }
    layout->addStretch(1);
    m_grpbLeft->addItem(page, caption);
}

void TfrmHisStat::RunStat(int statId)
{
    SetAnswerText(QString());
    // 99999 before -99999 is an inverted, empty range; it replaces the range of the item shown
    // before.
    SetRange(Currency::fromInt(99999), Currency::fromInt(-99999));
    if (statId < ChartItemBase) {
        TWaitCursor wait;
        // Without a caption these two tables take the same text as their actions.
        if (StatCaption().isEmpty() && statId == THisStatTables::ProbRank) {
            SetStatCaption(QStringLiteral("概率排名区间统计"));
        } else if (StatCaption().isEmpty() && statId == THisStatTables::Bonus) {
            SetStatCaption(QStringLiteral("理论奖金区间统计"));
        }
        ShowChartTools(false);
        WriteAndShowPage(BuildTable(statId));
        showMissing(statId);
        return;
    }
    // For example, id 100501 gives item 501.
    const int item = statId - ChartItemBase;
    QString error;
    // Checked before the chart is cleared, so a bad parameter leaves the drawing in place, and
    // before the wait cursor is set, so the warning appears without it.
    if (!ParseStatParam(item, StatParam(), &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    TWaitCursor wait;
    ClearChart();
    ShowChart();
    ShowChartTools(true);
    switch (CurrentChartView()) {
    case ChartView::Trend:
        DrawItemTrend(item);
        break;
    case ChartView::Histogram:
        DrawItemHistogram(item);
        break;
    case ChartView::Table:
        WriteAndShowPage(BuildItemTable(item));
        break;
    }
    showMissing(statId);
}

void TfrmHisStat::showMissing(int statId)
{
    // Judged by the rows on display, so this has to be called after the page or chart has been
    // made.
    if (ShownRows() > 0) {
        SetInfoText(Greeting());
    } else {
        SetMissingText(missingText(statId));
    }
}
