/*
 * Edits a list of media lines whose fields are joined by "|": a Y or n mark, name, chip, hit
 * range, tolerance range and action word. ControlsToCondition and ConditionToControls convert
 * between a line and the controls; in batch mode a change of a range list or action button also
 * rewrites the selected lines. m_controlsReady is off while the code sets the controls itself,
 * which holds that rewriting back. Bulk actions split lines into fields, change them and join them
 * again. Files, the database, past draws and templates supply or receive the same lines.
 */
#include "ui/filters/FltSupMediaForm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/LotteryData.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/SupMTFilter.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/ConditionList.h"
#include "filters/shared/MediaListCodec.h"
#include "filters/shared/MediaTemplateFile.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/RangeInput.h"
#include "ui/common/Stat310Form.h"
#include "ui/common/UserShotSetForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowOpeners.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/SupMediaBatchPage.h"
#include "ui/filters/TemplateEditor.h"

namespace {

    const QString SupMediaSection = QStringLiteral("SupMedia");
    // These two words are more than tool tips: they are the action field of a line. The delete
    // button is captioned "滤除" but the line says "删除", so a line must be compared with these
    // constants and not with a button's text.
    const QString KeepHint = QStringLiteral("保留");
    const QString DeleteHint = QStringLiteral("删除");
    const QString LoadFailed = QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！");

    QComboBox* supMediaRangeCombo(const char* name, QWidget* parent)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1StringView(name));
        // The numbers are added in order from 0, so an entry's index is its value.
        // ConditionToControls and selectPreset set the lists by index and depend on this.
        for (int i = 0; i <= 14; ++i) {
            c->addItem(QString::number(i));
        }
        return c;
    }

    using FormButtons::button;

    // Columns of the list: the media name, the chip, the chip's bet count.
    constexpr int NameColumn = 1;
    constexpr int ChipColumn = 2;
    // A line has six fields, 0 to 5. This seventh column has no text in the line; ListCell fills
    // it from the counted bets.
    constexpr int CountColumn = 6;
    constexpr int MostNameWidth = 160;

    // The bounds of "min-max"; false when either is no number.
    bool readRange(QStringView range, int& lo, int& hi)
    {
        // The search starts at 1 so that a leading minus is read as a sign: "-1-5" gives -1 and 5,
        // and "10-14" splits at 2 into 10 and 14.
        const qsizetype dash = range.indexOf(u'-', 1);
        if (dash < 0) {
            return false;
        }
        bool ok1 = false;
        bool ok2 = false;
        // A part that is no number leaves 0 in its bound, so lo and hi mean something only when
        // the result is true.
        lo = range.left(dash).toInt(&ok1);
        hi = range.mid(dash + 1, 3).toInt(&ok2);
        return ok1 && ok2;
    }

    // A value the list does not hold falls to the outer end: the first entry for a minimum, the
    // last for a maximum. The range gets wider by that, not narrower.
    void selectPreset(QComboBox* combo, int value, bool isMax)
    {
        if (value >= 0 && value < combo->count()) {
            combo->setCurrentIndex(value);
        } else {
            combo->setCurrentIndex(isMax ? combo->count() - 1 : 0);
        }
    }

    // The lines named one by one up to this many.
    constexpr qsizetype ShownFaults = 10;

    QString faultMessage(const QList<TSupMediaFile::TLineFault>& faults)
    {
        QString text = QStringLiteral("打开文件失败！\r\n文件中以下各行不是超级媒体过滤条件，文件没有导入：");
        // With 12 faults the first ten are named and the closing line gives the total of 12; with
        // ten or fewer there is no closing line.
        for (qsizetype i = 0; i < faults.size() && i < ShownFaults; ++i) {
            text += QStringLiteral("\r\n第 %1 行：%2").arg(QString::number(faults[i].Line), faults[i].Reason);
        }
        if (faults.size() > ShownFaults) {
            text += QStringLiteral("\r\n……共 %1 行有误。").arg(faults.size());
        }
        return text;
    }

    TMediaTemplateFile supMediaTemplateFile()
    {
        // Made anew for each call, so applying, importing and exporting a template each use the
        // path LotteryState holds at that moment.
        return TMediaTemplateFile(LotteryState().WorkFiles.ZCMTSet, TTemplateKind::SuperMedia);
    }

} // namespace

template <> bool EditKind<TSupMTFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltSupMedia>(filter, parent);
}

TfrmFltSupMedia::TfrmFltSupMedia(QWidget* parent)
    : TfrmSupFltBase2(parent)
{
    setObjectName(QStringLiteral("frmFltSupMedia"));
    setWindowTitle(QStringLiteral("超级媒体过滤"));
    SetHelpContext(331);
    resize(1080, 640);
    // Kept before a file name is added to the title. LoadFilterFile and SaveFilterFile build the
    // new title on it, and it is the key under which SettingsFileKey files the settings.
    m_savedCaption = windowTitle();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("[媒体名称]"), FilterPage()), 0, 0);
    m_cbxMTName = new QComboBox(FilterPage());
    m_cbxMTName->setObjectName(QStringLiteral("cbxMTName"));
    m_cbxMTName->setEditable(true);
    m_cbxMTName->addItems({QStringLiteral("体坛周报"),
                           QStringLiteral("足彩310"),
                           QStringLiteral("足球禾沐"),
                           QStringLiteral("南方体育"),
                           QStringLiteral("球报球经"),
                           QStringLiteral("体坛导报"),
                           QStringLiteral("中国足球报"),
                           QStringLiteral("中国体彩网"),
                           QStringLiteral("体育时报"),
                           QStringLiteral("羊城体育"),
                           QStringLiteral("新世纪体育")});
    // The names are suggestions in an editable list. With no entry chosen the field starts blank,
    // and ControlsToCondition asks for a name until one is given.
    m_cbxMTName->setCurrentIndex(-1);
    grid->addWidget(m_cbxMTName, 0, 1, 1, 3);
    m_cbxZJNumMin = supMediaRangeCombo("cbxZJNumMin", FilterPage());
    m_cbxZJNumMax = supMediaRangeCombo("cbxZJNumMax", FilterPage());
    m_cbxZJErrorMin = supMediaRangeCombo("cbxZJErrorMin", FilterPage());
    m_cbxZJErrorMax = supMediaRangeCombo("cbxZJErrorMax", FilterPage());
    grid->addWidget(m_cbxZJNumMin, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("≤命中场数≤"), FilterPage()), 1, 1);
    grid->addWidget(m_cbxZJNumMax, 1, 2);
    grid->addWidget(m_cbxZJErrorMin, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("≤容错场数≤"), FilterPage()), 2, 1);
    grid->addWidget(m_cbxZJErrorMax, 2, 2);
    grid->setColumnStretch(4, 1);
    ConditionLayout()->addLayout(grid);

    auto* action = new QHBoxLayout;
    m_rdbKeep = new QRadioButton(QStringLiteral("保留"), FilterPage());
    m_rdbKeep->setObjectName(QStringLiteral("rdbKeep"));
    m_rdbKeep->setToolTip(KeepHint);
    m_rdbKeep->setChecked(true);
    m_rdbDelete = new QRadioButton(QStringLiteral("滤除"), FilterPage());
    m_rdbDelete->setObjectName(QStringLiteral("rdbDelete"));
    m_rdbDelete->setToolTip(DeleteHint);
    action->addWidget(m_rdbKeep);
    action->addWidget(m_rdbDelete);
    action->addWidget(new QLabel(QStringLiteral("符合命中场数范围的投注"), FilterPage()));
    action->addStretch(1);
    ConditionLayout()->addLayout(action);

    m_fraChip = new TfraLotCodeChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    ConditionLayout()->addWidget(m_fraChip, 1);

    // The editing mode is a group of its own, apart from the action buttons.
    auto* modeBox = new QWidget(FilterPage());
    auto* mode = new QHBoxLayout(modeBox);
    mode->setContentsMargins(0, 0, 0, 0);
    m_rdbEditMod = new QRadioButton(QStringLiteral("普通模式"), modeBox);
    m_rdbEditMod->setObjectName(QStringLiteral("rdbEditMod"));
    m_rdbModifyMod = new QRadioButton(QStringLiteral("批量修改"), modeBox);
    m_rdbModifyMod->setObjectName(QStringLiteral("rdbModifyMod"));
    // Only the starting state: the first showEvent may replace it with the mode stored in the main
    // ini file.
    m_rdbModifyMod->setChecked(true);
    mode->addWidget(m_rdbEditMod);
    mode->addWidget(m_rdbModifyMod);
    mode->addStretch(1);
    ConditionLayout()->addWidget(modeBox);

    auto* tools = new QGridLayout;
    auto* btn310Stat = button(QStringLiteral("媒体号码统计"), "btn310Stat", FilterPage());
    auto* btnConValidate = button(QStringLiteral("过滤条件验证"), "btnConValidate", FilterPage());
    auto* btnApplyMod = button(QStringLiteral("应用过滤模板"), "btnApplyMod", FilterPage());
    auto* btnInputMod = button(QStringLiteral("导入过滤模板"), "btnInputMod", FilterPage());
    auto* btnOuputMod = button(QStringLiteral("导出过滤模板"), "btnOuputMod", FilterPage());
    auto* btnLoad = button(QStringLiteral("导入"), "btnLoadMenu", FilterPage());
    auto* btnSave = button(QStringLiteral("导出"), "btnSaveMenu", FilterPage());
    auto* btnOperate = button(QStringLiteral("操作"), "btnOperateMenu", FilterPage());
    tools->addWidget(btn310Stat, 0, 0);
    tools->addWidget(btnConValidate, 0, 1);
    tools->addWidget(btnApplyMod, 1, 0);
    tools->addWidget(btnInputMod, 1, 1);
    tools->addWidget(btnOuputMod, 1, 2);
    tools->addWidget(btnLoad, 0, 2);
    tools->addWidget(btnSave, 0, 3);
    tools->addWidget(btnOperate, 1, 3);
    ConditionLayout()->addLayout(tools);

    auto* popLoad = new QMenu(btnLoad);
    popLoad->setObjectName(QStringLiteral("popLoad"));
    QAction* actLoadFile = popLoad->addAction(QStringLiteral("从文件导入"), this, &TfrmFltSupMedia::btnLoadFileClick);
    actLoadFile->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    popLoad->addAction(QStringLiteral("从数据库导入"), this, &TfrmFltSupMedia::LoadFromDatabase);
    popLoad->addAction(QStringLiteral("导入历史开奖记录"), this, &TfrmFltSupMedia::LoadDrawHistory);
    btnLoad->setMenu(popLoad);
    auto* popSave = new QMenu(btnSave);
    popSave->setObjectName(QStringLiteral("popSave"));
    QAction* actSaveFile = popSave->addAction(QStringLiteral("保存到文件"), this, &TfrmFltSupMedia::btnSaveFileClick);
    actSaveFile->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    popSave->addAction(QStringLiteral("保存到数据库"), this, &TfrmFltSupMedia::SaveToDatabase);
    btnSave->setMenu(popSave);
    m_popLVW = buildListMenu();
    btnOperate->setMenu(m_popLVW);
    // An action that is only in a popup menu would not answer its keys while the menu is closed.
    // Adding it to the dialog with a window-wide context makes Ctrl+O and Ctrl+S work from any
    // control of the window.
    for (QAction* a : {actLoadFile, actSaveFile}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // The search goes down into the submenus as well, so the keys of the range steps are covered.
    // Entries without a shortcut need no such registration.
    for (QAction* a : m_popLVW->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty()) {
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
    }
    ListView()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in coordinates of the list's viewport, so it is mapped from there and not
    // from the view with its header. The menu is the one the operations button shows.
    connect(ListView(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_popLVW->popup(ListView()->viewport()->mapToGlobal(at));
    });
    // Mouse events of an item view arrive at its viewport; a filter on the view itself would not
    // see the clicks that eventFilter looks for.
    ListView()->viewport()->installEventFilter(this);

    connect(btn310Stat, &QPushButton::clicked, this, &TfrmFltSupMedia::MediaNumberStat);
    connect(btnConValidate, &QPushButton::clicked, this, &TfrmFltSupMedia::CheckConditions);
    connect(btnApplyMod, &QPushButton::clicked, this, &TfrmFltSupMedia::ApplyTemplate);
    connect(btnInputMod, &QPushButton::clicked, this, &TfrmFltSupMedia::ImportTemplate);
    connect(btnOuputMod, &QPushButton::clicked, this, &TfrmFltSupMedia::ExportTemplate);
    for (QComboBox* c : {m_cbxZJNumMin, m_cbxZJNumMax, m_cbxZJErrorMin, m_cbxZJErrorMax}) {
        // Each list passes itself on, which tells batchModify the bound to change. This signal
        // also comes when code sets the index, so the places that do so turn m_controlsReady off
        // first.
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
            batchModify(c);
        });
    }
    for (QRadioButton* r : {m_rdbKeep, m_rdbDelete}) {
        // The clicked signal comes from the user's click and not from setChecked, so showing a
        // line in the controls does not rewrite the selected rows here.
        connect(r, &QRadioButton::clicked, this, [this, r] {
            batchModify(r);
        });
    }

    HisFltButton()->show();
    connect(HisFltButton(), &QPushButton::clicked, this, &TfrmFltSupMedia::openMediaStat);
    HisErrButton()->show();
    ShowSuperTolerance(true);
    ShowSimulationPage(true);

    m_batchPage = new TfraSupMediaBatch(*this, PageControl());
    PageControl()->addTab(m_batchPage, QStringLiteral(" 批量媒体过滤 "));
    AddBottomPanel(m_batchPage->ToolPanel());
    connect(PageControl(), &QTabWidget::currentChanged, this, [this](int index) {
        // The batch page brings its own buttons in place of the dialog's.
        const bool batch = PageControl()->widget(index) == m_batchPage;
        ToolPanel()->setVisible(!batch);
        m_batchPage->ToolPanel()->setVisible(batch);
    });
    // Set last, when the controls and the batch page exist; from here on a change in the range
    // lists can reach the selected lines.
    m_controlsReady = true;
    RefreshList(-1, true);
}

TfrmFltSupMedia::~TfrmFltSupMedia() = default;

QMenu* TfrmFltSupMedia::buildListMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popLVW"));
    menu->addAction(QStringLiteral("选择全部"), this, [this] {
        SelectAllLines(true);
    });
    menu->addAction(QStringLiteral("全部取消选择"), this, [this] {
        SelectAllLines(false);
    });
    menu->addAction(QStringLiteral("反向选择"), this, &TfrmFltSupMedia::InvertSelection);
    menu->addSeparator();
    QAction* all = menu->addAction(QStringLiteral("选中全部"), ListView(), &QAbstractItemView::selectAll);
    all->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    QAction* del = menu->addAction(QStringLiteral("删除选中媒体"), this, [this] {
        // Looks the button up by its object name when the entry is chosen and clicks it, so menu
        // and button take the same path. If there is no such button, nothing happens.
        if (auto* b = findChild<QPushButton*>(QStringLiteral("btnDelete"))) {
            b->click();
        }
    });
    del->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    menu->addAction(QStringLiteral("删除全部媒体"), this, [this] {
        if (auto* b = findChild<QPushButton*>(QStringLiteral("btnDeleteAll"))) {
            b->click();
        }
    });
    menu->addSeparator();
    QAction* shotSet = menu->addAction(QStringLiteral("批量条件设置"), this, &TfrmFltSupMedia::SomeShotSet);
    shotSet->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    menu->addAction(QStringLiteral("正确度批量条件设置"), this, &TfrmFltSupMedia::SomeShotSetByUser);
    // The field number is StepRange's first argument, 0 for the hit range and 1 for the tolerance.
    // The four keys are in the order of stepCaptions, and moving an entry in one of the arrays
    // would put a key on the wrong step.
    const struct
    {
        const char16_t* caption;
        int field;
        const char* keys[4];
    } steps[] = {{u"匹配场数范围", 0, {"Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4"}},
                 {u"容错场数范围", 1, {"Ctrl+Alt+A", "Ctrl+Alt+B", "Ctrl+Alt+C", "Ctrl+Alt+D"}}};
    const char16_t* stepCaptions[4] = {u"下限加1", u"下限减1", u"上限加1", u"上限减1"};
    for (const auto& s : steps) {
        QMenu* sub = menu->addMenu(QString::fromUtf16(s.caption));
        for (int k = 0; k < 4; ++k) {
            // The field is copied into the handler because the table is local and no longer exists
            // when the entry is chosen.
            QAction* a = sub->addAction(QString::fromUtf16(stepCaptions[k]), this, [this, field = s.field, k] {
                // k / 2 picks the bound and an even k adds: 0 is minimum +1, 1 is minimum -1, 2 is
                // maximum +1, 3 is maximum -1, just as the captions read.
                StepRange(field, k / 2, k % 2 == 0 ? 1 : -1);
            });
            a->setShortcut(QKeySequence(QLatin1StringView(s.keys[k])));
        }
    }
    menu->addSeparator();
    QAction* check = menu->addAction(QStringLiteral("过滤条件验证"), this, &TfrmFltSupMedia::CheckConditions);
    check->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V")));
    menu->addAction(QStringLiteral("按投注大小排序"), this, &TfrmFltSupMedia::SortByBetCount);
    menu->addAction(QStringLiteral("按媒体名称排序"), this, &TfrmFltSupMedia::SortByName);
    return menu;
}

std::unique_ptr<TFilter> TfrmFltSupMedia::NewFilter() const
{
    return std::make_unique<TSupMTFilter>();
}

void TfrmFltSupMedia::ReloadColumns()
{
    // The base class goes first, because the widths and resize modes below apply to the columns it
    // sets up.
    TfrmSupFltBase2::ReloadColumns();
    // The list usually fills after the columns are made: widths for the usual contents, and room
    // right of the box of the first column, so that a click on the row away from the box only
    // selects it. The chip takes what the others leave, so that the action and the count stay in
    // sight whatever the window's width; a long name is cut short (the controls show it whole).
    QHeaderView* header = ListView()->header();
    // A tree view's header stretches its last section by default; the count column would then take
    // space meant for the chip.
    header->setStretchLastSection(false);
    ListView()->resizeColumnToContents(CountColumn);
    // One entry per column in the order of ListColumns. The 0 belongs to the chip column, which is
    // stretched and does not use it.
    const int least[] = {56, 96, 0, 64, 64, 44, 48};
    for (int c = 0; c < int(std::size(least)); ++c) {
        if (c == ChipColumn) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const int width = std::max(ListView()->columnWidth(c), least[c]);
        // A name column measured at 80 gets its least width of 96, and one measured at 200 is cut
        // to 160; the other columns have no upper limit.
        ListView()->setColumnWidth(c, c == NameColumn ? std::min(width, MostNameWidth) : width);
    }
}

QStringList TfrmFltSupMedia::ListColumns() const
{
    return {QStringLiteral("选择"),
            QStringLiteral("媒体名称"),
            QStringLiteral("推荐投注"),
            QStringLiteral("匹配范围"),
            QStringLiteral("容错范围"),
            QStringLiteral("操作"),
            QStringLiteral("注数")};
}

int TfrmFltSupMedia::lineBetCount(int row) const
{
    // Counting a chip's bets on every repaint of 5,000 rows would be felt; the counts are kept
    // until the lines change.
    if (m_countRevision != Conditions().Revision()) {
        // -1 marks a count still to be made. It cannot be 0, because that may be the true count of
        // a chip. A new revision drops all the counts at once, as any row may have moved.
        m_betCounts.assign(size_t(Conditions().Count()), -1);
        m_countRevision = Conditions().Revision();
    }
    // A row outside the list has no chip and counts as 0.
    if (row < 0 || size_t(row) >= m_betCounts.size()) {
        return 0;
    }
    int& n = m_betCounts[size_t(row)];
    // The reference points into the cache, so a count is made at the first request for its row and
    // later requests find it there.
    if (n < 0) {
        n = int(TAChipFunc::TextBetCount(ChipOfLine(Conditions().At(row))));
    }
    return n;
}

QString TfrmFltSupMedia::ListCell(const QString& line, int row, int column) const
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    if (column == 0) {
        // Only "Y" shows the ticked box. Any other mark shows the empty box followed by the mark
        // itself.
        return trimmed.left(1) == u"Y" ? QStringLiteral("☑ Y") : QStringLiteral("☐ ") + trimmed.left(1);
    }
    if (column == 6) {
        return QString::number(lineBetCount(row));
    }
    const QList<QStringView> fields = QStringView(trimmed).split(u'|');
    // A line with too few fields gives an empty cell for the columns it lacks.
    return column < fields.size() ? fields[column].toString() : QString();
}

bool TfrmFltSupMedia::eventFilter(QObject* watched, QEvent* event)
{
    // Only a click on the box of the first column turns the line on or off; the rest of the row
    // selects it as usual.
    if (watched == ListView()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = ListView()->indexAt(at);
        // The box is taken as the first 20 pixels of the cell. The click and visualRect are both
        // in viewport coordinates, so the difference stays right when the list is scrolled
        // sideways.
        if (index.isValid() && index.column() == 0 && at.x() - ListView()->visualRect(index).left() < 20) {
            toggleRow(index);
        }
    }
    // The event goes on to the base class after a toggle too, so the release still completes the
    // normal selection.
    return TfrmSupFltBase2::eventFilter(watched, event);
}

void TfrmFltSupMedia::toggleRow(const QModelIndex& index)
{
    QString line = Conditions().At(index.row());
    if (line.isEmpty()) {
        return;
    }
    // The marks are a capital "Y" and a small "n". Any mark other than "Y" counts as off and turns
    // into "Y".
    line[0] = line[0] == u'Y' ? u'n' : u'Y';
    Conditions().Replace(index.row(), line);
    RepaintList();
}

QString TfrmFltSupMedia::rangeText(QComboBox* min, QComboBox* max) const
{
    return min->currentText() + u'-' + max->currentText();
}

QString TfrmFltSupMedia::actionText() const
{
    return m_rdbDelete->isChecked() ? DeleteHint : KeepHint;
}

QString TfrmFltSupMedia::rangesFromControls() const
{
    // The last three fields of a line, for example "5-12|3-14|保留". There is no bar in front;
    // callers that append it to a chip add one.
    return rangeText(m_cbxZJNumMin, m_cbxZJNumMax) + u'|' + rangeText(m_cbxZJErrorMin, m_cbxZJErrorMax) + u'|' +
           actionText();
}

bool TfrmFltSupMedia::rangesInOrder()
{
    // The second check runs only when the first has passed, so the user sees one warning at a
    // time.
    return TRangeInput::Accept(QStringLiteral("命中场数"), m_cbxZJNumMin, m_cbxZJNumMax) &&
           TRangeInput::Accept(QStringLiteral("容错场数"), m_cbxZJErrorMin, m_cbxZJErrorMax);
}

QString TfrmFltSupMedia::ControlsToCondition()
{
    // Ranges, name and chip are checked in this order and the first failure returns an empty text.
    // For the name and the chip the focus also moves to the control to correct.
    if (!rangesInOrder()) {
        return QString();
    }
    // The name ends up between the line's separators: the characters they cut at are replaced.
    const QString name = TMediaListCodec::CleanName(m_cbxMTName->currentText());
    if (name.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请输入媒体名称！"), this);
        m_cbxMTName->setFocus();
        return QString();
    }
    // The check a media tip meets: a line of no outcome at all would keep or remove every bet.
    const QString chip = m_fraChip->GetCode();
    const QString refusal = TLotteryData::CheckMediaBet(chip);
    if (!refusal.isEmpty()) {
        TShareFunc::WarningBox(refusal, this);
        m_fraChip->setFocus();
        return QString();
    }
    // A new line starts ticked. With lists at 5, 12, 3 and 14 and keep chosen it reads "Y|", name,
    // chip and "5-12|3-14|保留", joined by bars.
    return QStringLiteral("Y|") + name + u'|' + chip + u'|' + rangesFromControls();
}

void TfrmFltSupMedia::ConditionToControls(const QString& line)
{
    // The whole line: a long name must not push the action or the ranges out of what is shown.
    const QList<QStringView> f = QStringView(line).mid(2).split(u'|');
    // With the mark and its bar cut off the fields are name 0, chip 1, hits 2, tolerance 3 and
    // action 4. Fewer than four fields change no control.
    if (f.size() <= 3) {
        return;
    }
    // Setting the range lists below emits their change signals. With the flag on, batch mode would
    // write the ranges of this line into the selected rows.
    m_controlsReady = false;
    m_cbxMTName->setEditText(f[0].toString());
    m_fraChip->SetCode(f[1].toString());
    // The lists hold 0 to 14 in order: the index is the value. A range the filter would refuse
    // leaves its lists as they were.
    int lo = 0;
    int hi = 0;
    if (TSupMediaFile::ReadRange(f[2], lo, hi)) {
        m_cbxZJNumMin->setCurrentIndex(lo);
        m_cbxZJNumMax->setCurrentIndex(hi);
    }
    if (TSupMediaFile::ReadRange(f[3], lo, hi)) {
        m_cbxZJErrorMin->setCurrentIndex(lo);
        m_cbxZJErrorMax->setCurrentIndex(hi);
    }
    // Only the exact keep word selects keep; a missing action or any other word selects delete.
    if (f.size() > 4 && f[4] == KeepHint) {
        m_rdbKeep->setChecked(true);
    } else {
        m_rdbDelete->setChecked(true);
    }
    m_controlsReady = true;
}

void TfrmFltSupMedia::batchModify(QObject* sender)
{
    // Nothing is written in normal mode, nor while code is setting the controls, as in
    // ConditionToControls and PresetRanges.
    if (!m_rdbModifyMod->isChecked() || !m_controlsReady) {
        return;
    }
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        return;
    }
    // Built beside the list: a change that would put a row's minimum above its maximum changes no
    // row at all.
    QList<std::pair<int, QString>> changed;
    for (int row : rows) {
        TMediaSetList r;
        // A line that does not split into fields is passed over and stays as it is, while the
        // other rows are still changed.
        if (!TSupMediaFile::SplitLine(Conditions().At(row), r)) {
            continue;
        }
        const qsizetype hitDash = r.HitRange.indexOf(u'-');
        const qsizetype errDash = r.ErrRange.indexOf(u'-');
        if (sender == m_cbxZJNumMin) {
            // The other bound is kept as text. With "5-12" and a new minimum of 6 the dash is at
            // 1, mid(1, 3) is "-12" and the result is "6-12".
            r.HitRange = m_cbxZJNumMin->currentText() + (hitDash < 0 ? QString() : r.HitRange.mid(hitDash, 3));
        } else if (sender == m_cbxZJNumMax) {
            // With "5-12" and a new maximum of 10 the part up to and including the dash is "5-",
            // which gives "5-10".
            r.HitRange = (hitDash < 0 ? QString() : r.HitRange.left(hitDash + 1)) + m_cbxZJNumMax->currentText();
        } else if (sender == m_cbxZJErrorMin) {
            r.ErrRange = m_cbxZJErrorMin->currentText() + (errDash < 0 ? QString() : r.ErrRange.mid(errDash, 3));
        } else if (sender == m_cbxZJErrorMax) {
            r.ErrRange = (errDash < 0 ? QString() : r.ErrRange.left(errDash + 1)) + m_cbxZJErrorMax->currentText();
        } else if (sender == m_rdbDelete) {
            r.Action = DeleteHint;
        } else if (sender == m_rdbKeep) {
            r.Action = KeepHint;
        }
        const bool hit = sender == m_cbxZJNumMin || sender == m_cbxZJNumMax;
        const bool tolerance = sender == m_cbxZJErrorMin || sender == m_cbxZJErrorMax;
        int lo = 0;
        int hi = 0;
        // Only the range that was just changed is tested, and an action button needs no test. A
        // row at "5-12" given a minimum of 13 reads as 13 above 12 and ends the whole change. Rows
        // count from 0 in the code and from 1 in the message.
        if ((hit || tolerance) && readRange(hit ? r.HitRange : r.ErrRange, lo, hi) && lo > hi) {
            TShareFunc::WarningBox(
                QStringLiteral("第 %1 行：").arg(row + 1) +
                    TShareFunc::RangeOrderError(hit ? QStringLiteral("命中场数") : QStringLiteral("容错场数"), lo, hi),
                this);
            return;
        }
        changed.append({row, TSupMediaFile::JoinLine(r)});
    }
    TWaitCursor wait;
    for (const auto& [row, line] : changed) {
        Conditions().Replace(row, line);
    }
    RepaintList();
}

void TfrmFltSupMedia::PresetRanges(int n)
{
    // With one or two matches chosen the formulas fall below 0; the ranges then stay inside 0..n
    // rather than opening on the whole list.
    const auto clampToN = [n](int v) {
        // The upper limit is held at 0 or above because std::clamp requires limits in order, even
        // if n were negative.
        return std::clamp(v, 0, std::max(n, 0));
    };
    // The earlier state is put back at the end instead of plain true, so a caller that had the
    // flag off finds it off.
    const bool ready = m_controlsReady;
    m_controlsReady = false;
    // With n = 14 the hits become 6 to 12 and the tolerance 5 to 14; with n = 9 they are 4 to 7
    // and 2 to 9. With n = 1 the formulas give 0, -1, -1 and 1, and the clamp makes that 0 to 0
    // and 0 to 1.
    selectPreset(m_cbxZJNumMin, clampToN((n - 1) / 2), false);
    selectPreset(m_cbxZJNumMax, clampToN(n - 2), true);
    selectPreset(m_cbxZJErrorMin, clampToN((n - 4) / 2), false);
    selectPreset(m_cbxZJErrorMax, clampToN(n), true);
    m_controlsReady = ready;
}

void TfrmFltSupMedia::showEvent(QShowEvent* event)
{
    TfrmSupFltBase2::showEvent(event);
    // Done at the first showing only. A later one must not overwrite the ranges and the mode the
    // user has set since.
    if (m_presetDone) {
        return;
    }
    m_presetDone = true;
    // The present state of each button is the default, so without stored values the mode set in
    // the constructor stays.
    const bool edit = MainIni().ReadBool(SupMediaSection, QStringLiteral("rdbEditMod"), m_rdbEditMod->isChecked());
    const bool modify =
        MainIni().ReadBool(SupMediaSection, QStringLiteral("rdbModifyMod"), m_rdbModifyMod->isChecked());
    // Exactly one mode must be on. Two equal values contradict that and are ignored. Checking one
    // button clears the other, since they share a parent of their own.
    if (edit != modify) {
        (edit ? m_rdbEditMod : m_rdbModifyMod)->setChecked(true);
    }
    PresetRanges(BetEntry().selCount);
}

void TfrmFltSupMedia::done(int result)
{
    // Accepting and rejecting a dialog both end in done, so the mode is remembered after a cancel
    // too.
    MainIni().WriteBool(SupMediaSection, QStringLiteral("rdbEditMod"), m_rdbEditMod->isChecked());
    MainIni().WriteBool(SupMediaSection, QStringLiteral("rdbModifyMod"), m_rdbModifyMod->isChecked());
    TfrmSupFltBase2::done(result);
}

QString TfrmFltSupMedia::ChipOfLine(QStringView line)
{
    // The chip is field 2 counted with the mark. A shorter line gives an empty text, because
    // value() returns a default beyond the end.
    return line.split(u'|').value(2).toString();
}

void TfrmFltSupMedia::LinesToRecords(bool withCounts, TArrMediaSetList& records) const
{
    records.clear();
    records.reserve(size_t(Conditions().Count()));
    for (int row = 0; row < Conditions().Count(); ++row) {
        TMediaSetRecord r;
        TSupMediaFile::SplitLine(Conditions().At(row), r.Fields);
        // Counts are filled in only on request: counting the bets of every chip takes time that
        // sorting by name does not need.
        if (withCounts) {
            r.BetCount = lineBetCount(row);
        }
        records.push_back(std::move(r));
    }
}

void TfrmFltSupMedia::RecordsToLines(const TArrMediaSetList& records)
{
    QStringList lines;
    lines.reserve(qsizetype(records.size()));
    for (const TMediaSetRecord& r : records) {
        lines.append(TSupMediaFile::JoinLine(r.Fields));
    }
    Conditions().SetLines(lines);
}

void TfrmFltSupMedia::replaceLines(const QStringList& lines, int current)
{
    Conditions().SetLines(lines);
    // The wanted row is moved into the list: row 5 of three lines becomes 2. An empty list has no
    // current row, which -1 stands for.
    RefreshList(lines.isEmpty() ? -1 : std::clamp(current, 0, int(lines.size()) - 1));
}

void TfrmFltSupMedia::SortByBetCount()
{
    TWaitCursor wait;
    TArrMediaSetList records;
    LinesToRecords(true, records);
    // Fewest bets first. The sort is stable, so lines with equal counts keep their order among
    // themselves.
    std::stable_sort(records.begin(), records.end(), [](const TMediaSetRecord& a, const TMediaSetRecord& b) {
        return a.BetCount < b.BetCount;
    });
    RecordsToLines(records);
    RefreshList(records.empty() ? -1 : 0);
}

void TfrmFltSupMedia::SortByName()
{
    TWaitCursor wait;
    TArrMediaSetList records;
    LinesToRecords(false, records);
    // Byte order of the names in GBK, the code page of the ".zsm" files, whatever the system's.
    std::vector<std::pair<QByteArray, size_t>> keys;
    // Each key pairs the encoded name with its record's index. A name is thus encoded once and not
    // again at every comparison, and the records stay in place until the order is known.
    keys.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        keys.emplace_back(Gbk::encode(records[i].Fields.MediaName), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first < b.first;
    });
    TArrMediaSetList sorted;
    sorted.reserve(records.size());
    for (const auto& k : keys) {
        // Every index occurs once among the keys, so each record is moved from exactly once.
        sorted.push_back(std::move(records[k.second]));
    }
    RecordsToLines(sorted);
    RefreshList(sorted.empty() ? -1 : 0);
}

void TfrmFltSupMedia::SelectAllLines(bool on)
{
    // The marks are changed in a copy and set back in one step, so the list changes once and not
    // once per line. An empty line has no first character to change and is passed over.
    QStringList lines = Conditions().Lines();
    for (QString& line : lines) {
        if (!line.isEmpty()) {
            line[0] = on ? u'Y' : u'n';
        }
    }
    Conditions().SetLines(lines);
    RepaintList();
}

void TfrmFltSupMedia::InvertSelection()
{
    QStringList lines = Conditions().Lines();
    for (QString& line : lines) {
        if (!line.isEmpty()) {
            // Any mark but "Y" counts as off, as in toggleRow, so inverting twice gives "Y" or "n"
            // even where another letter stood before.
            line[0] = line[0] == u'Y' ? u'n' : u'Y';
        }
    }
    Conditions().SetLines(lines);
    RepaintList();
}

// Field 0 is the hit range and 1 the tolerance; bound 0 is the minimum and 1 the maximum; step is
// +1 or -1 from the menu. Selected rows are treated one by one, and a row that cannot be read is
// left out without stopping the rest.
void TfrmFltSupMedia::StepRange(int field, int bound, int step)
{
    for (int row : SelectedRows()) {
        TMediaSetList r;
        if (!TSupMediaFile::SplitLine(Conditions().At(row), r)) {
            continue;
        }
        // A reference into the split fields, so the text written to it below is what JoinLine puts
        // into the line.
        QString& range = field == 0 ? r.HitRange : r.ErrRange;
        int lo = 0;
        int hi = 0;
        if (!readRange(range, lo, hi)) {
            continue;
        }
        (bound == 0 ? lo : hi) = TConditionList::StepBound(lo, hi, bound == 1, step, 0, 14);
        // Both bounds are clamped, including the one that was not stepped: a line at "3-16" comes
        // out with 14 as its maximum.
        range = QStringLiteral("%1-%2").arg(std::clamp(lo, 0, 14)).arg(std::clamp(hi, 0, 14));
        Conditions().Replace(row, TSupMediaFile::JoinLine(r));
    }
    RepaintList();
}

bool TfrmFltSupMedia::CheckConditions()
{
    TWaitCursor wait;
    const QStringList& lines = Conditions().Lines();
    // Occurrences of each name and chip still to come: a line fails when a later one repeats it.
    QHash<QString, int> later;
    std::vector<QString> keys(size_t(lines.size()));
    // The first pass only counts, so that the second can tell at any line whether the same name
    // and chip come again further down.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TMediaSetList r;
        TSupMediaFile::SplitLine(lines[i], r);
        // The line break keeps the two parts apart: name "ab" with chip "c" and name "a" with chip
        // "bc" would otherwise give the same key.
        keys[size_t(i)] = r.MediaName + u'\n' + r.Chip;
        ++later[keys[size_t(i)]];
    }
    QString message = QStringLiteral("超级媒体过滤条件设置错误！\r\n");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& key = keys[size_t(i)];
        // Taken off before the test, so the count covers later lines only. With a pair at rows 2
        // and 5 the count at row 2 is still 1 and row 2 is the one reported; the same chip under
        // another name is no repeat.
        --later[key];
        // The chip is checked first, then the line as the filter would read it, then repetition.
        // Each later test runs only if the earlier ones passed, so the message carries a single
        // reason.
        const QString reason = TAChipFunc::CheckText(ChipOfLine(lines[i]), 0);
        bool failed = !reason.isEmpty();
        message += reason;
        // A line the filter refuses when it runs.
        if (const QString fault = failed ? QString() : TSupMediaFile::LineFault(lines[i]); !fault.isEmpty()) {
            message += QStringLiteral("第 %1 行：%2").arg(i + 1).arg(fault);
            failed = true;
        }
        if (!failed && later.value(key) > 0) {
            message += QStringLiteral("出错原因：过滤条件中包含重复媒体推荐数据！");
            failed = true;
        }
        if (failed) {
            // The failing line is made current before the box opens, so the user sees which one is
            // meant. The check stops there, and further faults appear at the next run.
            RefreshList(int(i));
            TShareFunc::InfoBox(message, this);
            return false;
        }
    }
    TShareFunc::InfoBox(QStringLiteral("恭喜，您的超级媒体过滤条件设置有效（条件合法、无重复媒体）！"), this);
    return true;
}

bool TfrmFltSupMedia::LoadFilterFile(const QString& fileName)
{
    TWaitCursor wait;
    QString error;
    // Lower case first, so ".ZSM" is recognised too. Such files carry complete lines with their
    // own ranges; other files hold bare bets, which take theirs from the controls.
    const qsizetype at = fileName.toLower().indexOf(QLatin1StringView(".zsm"));
    if (at > 0) {
        QString text;
        QList<TSupMediaFile::TLineFault> faults;
        // A line the editor would not write would show as shifted columns, or filter otherwise
        // than it reads: the file is refused whole, naming its lines, and the list stays as it was.
        if (!TSupMediaFile::Load(fileName, text, &error, &faults)) {
            TShareFunc::WarningBox(faults.isEmpty() ? LoadFailed : faultMessage(faults), this);
            return false;
        }
        // The old lines go only after the file has been loaded and accepted.
        Conditions().Clear();
        SetSettingsText(text);
    } else {
        // Every line takes the ranges of the lists.
        if (!rangesInOrder()) {
            return false;
        }
        QStringList bets;
        if (!TBetFileLines::Read(fileName, bets, &error)) {
            TShareFunc::WarningBox(LoadFailed, this);
            return false;
        }
        // Mark, name and tail are the same for every bet of the file; only the chip differs from
        // line to line.
        const QString tail = u'|' + rangesFromControls();
        QStringList lines;
        lines.reserve(bets.size());
        for (const QString& bet : bets) {
            lines.append(QStringLiteral("Y|投注结果|") + bet + tail);
        }
        // Takes the place of the lines in the list; nothing is appended.
        Conditions().SetLines(lines);
    }
    // Built on the kept caption and not on the present title, so a second file replaces the first
    // one's name instead of following it.
    setWindowTitle(m_savedCaption + u'(' + fileName + u')');
    RefreshList(Conditions().Count() > 0 ? 0 : -1);
    return true;
}

bool TfrmFltSupMedia::SaveFilterFile(const QString& fileName)
{
    QString error;
    // The title takes the file name only after a successful save; a failure shows the reason and
    // leaves the title alone.
    if (!TSupMediaFile::Save(fileName, GetSettingsText(), &error)) {
        TShareFunc::WarningBox(error, this);
        return false;
    }
    setWindowTitle(m_savedCaption + u'(' + fileName + u')');
    return true;
}

void TfrmFltSupMedia::btnLoadFileClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("超级媒体文件(*.zsm)|*.zsm|投注结果文件(*.txt)|*.txt|投注结果文件(*.zc)|*.zc"),
                       TShareFunc::BetFolder());
    if (!file.isEmpty()) {
        LoadFilterFile(file);
    }
}

void TfrmFltSupMedia::btnSaveFileClick()
{
    const QString file = SelectSaveFile(QStringLiteral("超级媒体文件(*.zsm)|*.zsm"),
                                        TShareFunc::BetFolder(),
                                        BetEntry().issue.trimmed(),
                                        QStringLiteral("zsm"));
    if (!file.isEmpty() && SaveFilterFile(file)) {
        TShareFunc::InfoBox(QStringLiteral("用户定义过滤条件已经保存!"), this);
    }
}

void TfrmFltSupMedia::LoadFromDatabase()
{
    // The ranges of the controls go into every line made below, so they are checked before the
    // database is read.
    if (!rangesInOrder()) {
        return;
    }
    bool ok = false;
    const TMediaTips tips = TLotteryData::GetMediaTips(BetEntry().issue.trimmed(), &ok);
    // Without a tip for the issue the list keeps its lines, as replaceLines is not reached.
    if (tips.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，您的数据库中本期媒体推荐数据为空！"), this);
        return;
    }
    const QString tail = u'|' + rangesFromControls();
    QStringList lines;
    for (const TMediaTip& tip : tips) {
        // The name is cleaned because a separator inside it would shift the fields after it. The
        // recommended bet becomes the chip field.
        lines.append(QStringLiteral("Y|") + TMediaListCodec::CleanName(tip.MediaName) + u'|' + tip.Commend + tail);
    }
    replaceLines(lines, 0);
}

QString TfrmFltSupMedia::SettingsFileKey() const
{
    // The window title changes with the loaded file. The kept caption gives the same key whichever
    // file is open.
    return m_savedCaption;
}

QString TfrmFltSupMedia::EarlierSettingsFileKey(const QStringList& keys) const
{
    // Passes the plain caption along with the present title, which may have a file name added to
    // it.
    return TSupMediaFile::EarlierFltKey(keys, m_savedCaption, windowTitle());
}

void TfrmFltSupMedia::LoadDrawHistory()
{
    if (!rangesInOrder()) {
        return;
    }
    TWaitCursor wait;
    bool ok = false;
    TIssueRows issues = TLotteryData::LoadIssues(&ok);
    if (!ok) {
        // A database that cannot be read is no empty history: the lines stay as they are.
        TShareFunc::WarningBox(QStringLiteral("对不起，读取开奖数据失败，过滤条件没有改变！"), this);
        return;
    }
    // Lines follow the issue in ascending order, and rows with the same issue keep the order in
    // which they were loaded.
    std::stable_sort(issues.begin(), issues.end(), [](const TIssueRow& a, const TIssueRow& b) {
        return a.LotIssue < b.LotIssue;
    });
    const QString tail = u'|' + rangesFromControls();
    QStringList lines;
    for (const TIssueRow& row : issues) {
        const QString result = row.Result.trimmed();
        // A result needs at least 14 characters, one for each match. Issues with a shorter or
        // blank result give no line.
        if (result.size() >= 14) {
            // The issue takes the place of the media name, so the list shows which draw a line
            // comes from.
            lines.append(QStringLiteral("Y|") + row.LotIssue.trimmed() + u'|' + TBetFileLines::Padded(result, u'#') +
                         tail);
        }
    }
    replaceLines(lines, 0);
}

void TfrmFltSupMedia::SaveToDatabase()
{
    TWaitCursor wait;
    const QString issue = BetEntry().issue.trimmed();
    int saved = 0;
    int failed = 0;
    // Lines are saved one by one, and a failure is counted without stopping the rest. A line that
    // does not split counts as failed and does not reach the database.
    for (const QString& line : Conditions().Lines()) {
        TMediaSetList r;
        QString error;
        // A tip must be a whole bet and carry a name; the data layer checks both.
        if (TSupMediaFile::SplitLine(line, r) && TLotteryData::AddMediaTip(issue, {r.MediaName, r.Chip}, &error)) {
            ++saved;
        } else {
            ++failed;
        }
    }
    QString text = QStringLiteral("媒体推荐数据保存完毕，本次共计保存成功：%1 个媒体推荐数据！").arg(saved);
    if (failed > 0) {
        text += QStringLiteral("\r\n另有 %1 个媒体推荐数据保存失败（名称重复或投注不完整）。").arg(failed);
    }
    TShareFunc::InfoBox(text, this);
}

void TfrmFltSupMedia::ApplyTemplate()
{
    TMediaTemplateFile file = supMediaTemplateFile();
    const QString name = TTemplateEditor::SelectMod(TTemplateKind::SuperMedia, file.FileName(), this);
    if (name.isEmpty()) {
        return;
    }
    QStringList lines = Conditions().Lines();
    // Changes the copied lines and returns those the template did not cover. The question below is
    // asked only if there are any.
    const QList<int> unchanged = TSupMediaFile::ApplyTemplate(lines, file, name);
    if (!unchanged.isEmpty() &&
        TShareFunc::QuestionBox(
            QStringLiteral("有 %1 个媒体推荐未包含在模板中！\r\n要取消对该部分媒体的选择吗？").arg(unchanged.size()),
            Prompter::Yes | Prompter::No,
            Prompter::NoButton,
            this) == Prompter::Yes) {
        // The marks are taken off in the same copy, so the list receives the template's values and
        // the cleared marks together.
        TSupMediaFile::Deselect(lines, unchanged);
    }
    Conditions().SetLines(lines);
    RepaintList();
}

void TfrmFltSupMedia::ImportTemplate()
{
    TMediaTemplateFile file = supMediaTemplateFile();
    const QString name = TTemplateEditor::SelectMod(TTemplateKind::SuperMedia, file.FileName(), this);
    if (name.isEmpty()) {
        return;
    }
    // The template's lines replace the whole list, whereas ApplyTemplate keeps the media and
    // changes their settings.
    replaceLines(TSupMediaFile::ImportTemplate(file, name), 0);
}

void TfrmFltSupMedia::ExportTemplate()
{
    Prompter::InputRequest request;
    request.caption = QStringLiteral("新建模板");
    request.prompt = QStringLiteral("请输入新模板的名称：          ");
    request.owner = this;
    const std::optional<QString> answer = AppContext::current().prompter().inputText(request);
    // No value means the input was cancelled, which ends the export silently. An empty name is a
    // value and goes on to CheckName.
    if (!answer) {
        return;
    }
    QString error;
    if (!TMediaTemplateFile::CheckName(*answer, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    const QString name = answer->trimmed();
    TMediaTemplateFile file = supMediaTemplateFile();
    // The question comes up only when a template of that name exists, and anything but Yes leaves
    // that template as it is.
    if (file.Templates().contains(name) && TShareFunc::QuestionBox(QStringLiteral("该模板已经存在，要替换它吗？"),
                                                                   Prompter::Yes | Prompter::No,
                                                                   Prompter::NoButton,
                                                                   this) != Prompter::Yes) {
        return;
    }
    if (!TSupMediaFile::ExportTemplate(Conditions().Lines(), file, name, &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmFltSupMedia::MediaNumberStat()
{
    if (Conditions().Count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请先设置媒体推荐复式！"), this);
        return;
    }
    if (!rangesInOrder()) {
        return;
    }
    QStringList chips;
    // Ticked and unticked lines alike go into the statistics; only their chips are passed on.
    for (const QString& line : Conditions().Lines()) {
        chips.append(ChipOfLine(line));
    }
    QString first;
    QString second;
    QString third;
    if (!TfrmStat310::Pick(chips, QStringLiteral("媒体推荐复式号码统计"), first, second, third, this)) {
        return;
    }
    // The keep word is fixed here and not taken from the radio buttons, so the three new lines
    // keep bets even while delete is chosen. The ranges do come from the controls.
    const QString tail = u'|' + rangeText(m_cbxZJNumMin, m_cbxZJNumMax) + u'|' +
                         rangeText(m_cbxZJErrorMin, m_cbxZJErrorMax) + u'|' + KeepHint;
    Conditions().Append(QStringLiteral("Y|媒体首选|") + first + tail);
    Conditions().Append(QStringLiteral("Y|媒体次选|") + second + tail);
    // The three lines are added behind the present ones, and the value Append returns for the last
    // of them is handed to RefreshList as the line to show.
    RefreshList(Conditions().Append(QStringLiteral("Y|媒体三选|") + third + tail));
}

void TfrmFltSupMedia::openMediaStat()
{
    if (!TWindowOpeners::Open(QStringLiteral("frmMTStat"), this)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，媒体推荐统计窗口不可用！"), this);
    }
}

void TfrmFltSupMedia::SomeShotSet()
{
    TfrmSupFltShotSet dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int count = ApplyShotSets(dialog.GetShotSets(), dialog.ForAll());
    TShareFunc::InfoBox(QStringLiteral("本次共应用设置了 %1 个媒体！").arg(count), this);
}

int TfrmFltSupMedia::ApplyShotSets(const TArrChipShotSet& sets, bool allLines)
{
    TWaitCursor wait;
    QList<int> rows;
    if (allLines) {
        for (int row = 0; row < Conditions().Count(); ++row) {
            rows.append(row);
        }
    } else {
        rows = SelectedRows();
    }
    // Read before any line is replaced, so the refresh at the end can return to the same row.
    const int current = SelectedRow();
    int count = 0;
    for (int row : rows) {
        TMediaSetList r;
        if (!TSupMediaFile::SplitLine(Conditions().At(row), r)) {
            continue;
        }
        // The number of bets in the line's chip decides which set of ranges applies. A line whose
        // count falls into none of the sets stays unchanged and is not included in the result.
        const TChipShotSet* s = TfrmSupFltShotSet::BucketOf(sets, lineBetCount(row));
        if (!s) {
            continue;
        }
        r.HitRange = QStringLiteral("%1-%2").arg(s->HitMin).arg(s->HitMax);
        r.ErrRange = QStringLiteral("%1-%2").arg(s->ErrMin).arg(s->ErrMax);
        Conditions().Replace(row, TSupMediaFile::JoinLine(r));
        ++count;
    }
    RefreshList(current);
    return count;
}

void TfrmFltSupMedia::SomeShotSetByUser()
{
    if (Conditions().Count() == 0) {
        return;
    }
    // The bet now entered is offered as the reference; the dialog may change it, along with the
    // two margins.
    QString code = BetEntry().chipText;
    Currency lower;
    Currency upper;
    if (!TfrmUserShotSet::Execute(code, lower, upper, this)) {
        return;
    }
    // The raw values are the margins in ten-thousandths, the unit of the hit score they are
    // combined with in ApplyReference.
    const int count = ApplyReference(code, lower.raw(), upper.raw());
    TShareFunc::InfoBox(QStringLiteral("批量设置完成，本次成功更新 %1 条过滤条件的参数值！").arg(count), this);
}

int TfrmFltSupMedia::ApplyReference(const QString& code, int64_t lower, int64_t upper)
{
    TWaitCursor wait;
    TBinChipF reference{};
    TAChipFunc::TextToMasks(code, reference);
    const int current = SelectedRow();
    int count = 0;
    // Every line is treated, selected or not, unlike ApplyShotSets, which can be limited to the
    // selection.
    for (int row = 0; row < Conditions().Count(); ++row) {
        TMediaSetList r;
        if (!TSupMediaFile::SplitLine(Conditions().At(row), r)) {
            continue;
        }
        TBinChipF chip{};
        TAChipFunc::TextToMasks(r.Chip, chip);
        // Rounded to the nearest, halves to even, as the ranges were always rounded.
        const double s = std::nearbyint(double(TLotFunc::HitScore(reference, chip)));
        // The score counts ten-thousandths of a hit. With a score of 85000 and both margins 20000
        // the bounds are 6.5 and 10.5, which round to 6 and 10. A negative minimum becomes 0, and
        // the maximum stops at 14.
        const int hitMin = std::max(0, int(std::nearbyint((s - double(lower)) / 10000.0)));
        const int hitMax = std::min(14, int(std::nearbyint((s + double(upper)) / 10000.0)));
        r.HitRange = QStringLiteral("%1-%2").arg(hitMin).arg(hitMax);
        // The tolerance is two hits wider on both sides within 0 to 14: "6-10" gets "4-12", and
        // "1-13" gets "0-14".
        r.ErrRange = QStringLiteral("%1-%2").arg(std::max(0, hitMin - 2)).arg(std::min(14, hitMax + 2));
        Conditions().Replace(row, TSupMediaFile::JoinLine(r));
        ++count;
    }
    RefreshList(current);
    return count;
}
