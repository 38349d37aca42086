/*
 * Builds a window of three query-driven pages from a Layout and keeps their grids, chart and
 * fixture columns in step with the chosen inputs. The constructor makes the widgets without
 * touching data; FormShow must follow to fill the lists and run the first queries. A page handler
 * asks the descendant for a statement and hands it to load, which swaps the model's table and
 * makes the first row current. That row change calls back into the descendant, which shows the
 * row's details. The limit groups share one index between the layout, the click handler and the
 * limit readers.
 */
#include "ui/analysis/OddsMediaStatBaseForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "data/LotIssue.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/CurLotDef.h"
#include "ui/common/StatChart.h"

namespace {

    QLabel* plainLabel(const QString& text, QWidget* parent)
    {
        return new QLabel(text, parent);
    }

    // "期号范围(&I)" as a message names it: "期号范围".
    QString plainCaption(QString caption)
    {
        // A bracketed mnemonic is cut off with everything behind it; without one just the
        // ampersands go, so "&Range" becomes "Range".
        const qsizetype at = caption.indexOf(QStringLiteral("(&"));
        return at >= 0 ? caption.left(at) : caption.remove(u'&');
    }

} // namespace

// The descendant is not constructed yet while this runs, so nothing here may reach a pure virtual
// such as NameList or IssueQuery. The sort lists are therefore filled before their signals are
// connected, and the status bar that load writes to can be made last.
TfrmOddsMediaStatBase::TfrmOddsMediaStatBase(const Layout& layout, QWidget* parent)
    : TfrmBase(parent)
    , m_layout(layout)
{
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowTitle(layout.caption);
    setSizeGripEnabled(true);
    resize(1000, 660);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->setSpacing(4);
    auto* header = plainLabel(layout.header, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont font = header->font();
    font.setBold(true);
    font.setPixelSize(16);
    header->setFont(font);
    auto* top = new QHBoxLayout;
    top->addWidget(header);
    top->addStretch(1);
    auto* btnClose = button("btnClose", QStringLiteral("关闭"));
    top->addWidget(btnClose);
    root->addLayout(top);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcMain"));
    // value() gives an empty caption when the layout lists fewer than three pages, where indexing
    // would fail.
    m_pages->addTab(buildIssuePage(), layout.pages.value(0));
    m_pages->addTab(buildNamePage(), layout.pages.value(1));
    m_pages->addTab(buildAggregatePage(), layout.pages.value(2));
    root->addWidget(m_pages, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    // The window has its own size grip switched on above, so the bar does not add a second one.
    m_status->setSizeGripEnabled(false);
    root->addWidget(m_status);
}

// The widgets and models are children of the window or of its pages, so Qt frees them and the raw
// pointers need no delete.
TfrmOddsMediaStatBase::~TfrmOddsMediaStatBase() = default;

// ---------------------------------------------------------------- building

QComboBox* TfrmOddsMediaStatBase::combo(const char* name)
{
    // The window is the parent just for the start: once the control's layout is installed on a
    // page or group, Qt moves the control there.
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(8);
    c->setMaxVisibleItems(16);
    return c;
}

QComboBox* TfrmOddsMediaStatBase::sortCombo(const char* name, const TStatSorts& sorts)
{
    QComboBox* c = combo(name);
    // The position in this list is what the query methods receive as their sort number, so the
    // captions must keep the order of the sorts.
    c->addItems(TStatAggregate::Captions(sorts));
    c->setCurrentIndex(0);
    return c;
}

QCheckBox* TfrmOddsMediaStatBase::descBox(const char* name)
{
    auto* c = new QCheckBox(QStringLiteral("降序"), this);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

QPushButton* TfrmOddsMediaStatBase::button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Enter typed into a limit input would otherwise press an auto-default button.
    b->setAutoDefault(false);
    return b;
}

QTableWidget* TfrmOddsMediaStatBase::tipGrid(const char* name)
{
    auto* grid = new QTableWidget(CurLotDef::MatchCount, int(m_layout.tipHeader.size()), this);
    grid->setObjectName(QString::fromLatin1(name));
    // More than two headings means more than one value column beside the fixture; a grid with a
    // single value column gets no tooltip.
    if (m_layout.tipHeader.size() > 2) {
        grid->setToolTip(QStringLiteral("各场比赛的赔率"));
    }
    grid->setHorizontalHeaderLabels(m_layout.tipHeader);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setColumnWidth(0, m_layout.fixtureWidth);
    const int others = int(m_layout.tipHeader.size()) - 1;
    // Up to two value columns get 110 pixels, more get 50. Four headings leave three value
    // columns, so with a fixture width of 120 the grid is fixed at 120 + 3 * 50 + 24 = 294 pixels;
    // two headings give 120 + 110 + 24 = 254.
    const int width = others > 2 ? 50 : 110;
    for (int c = 1; c <= others; ++c) {
        grid->setColumnWidth(c, width);
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setFixedWidth(m_layout.fixtureWidth + others * width + 24);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bar is off, so the height has to hold the heading, all match rows and
    // the frame, or the last matches could not be reached. The headings and the row height must be
    // set before this sum is taken.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() +
                         CurLotDef::MatchCount * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth() +
                         2);
    // Gives the cells their first items, so the grid starts blank but filled.
    ClearGrid(grid);
    return grid;
}

QTableView* TfrmOddsMediaStatBase::dataGrid(const char* name, TStatTableModel* model)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QString::fromLatin1(name));
    // Setting the model creates the selection model the page builders connect to. Another setModel
    // later would replace it and lose those connections, which is why load changes the table
    // inside the model instead.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setMinimumWidth(28);
    grid->setAlternatingRowColors(true);
    // An odds text is one long word: it is cut at the column's edge, not wrapped away.
    grid->setWordWrap(false);
    return grid;
}

void TfrmOddsMediaStatBase::addEmptyNote(QTableView* grid, const QString& text)
{
    // Over the empty grid: what it lacks and which window or update fills it.
    auto* note = new QLabel(text, grid->viewport());
    // The name derives from the grid's, so the grid must be named before its note is added.
    note->setObjectName(grid->objectName() + QStringLiteral("Empty"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #B00000; background: transparent;"));
    // A layout on the viewport keeps the note centred when the grid is resized.
    auto* layout = new QVBoxLayout(grid->viewport());
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addWidget(note);
    note->hide();
    // load looks the note up by its grid; a grid that is not entered here simply shows no note.
    m_emptyNotes.insert(grid, note);
}

QWidget* TfrmOddsMediaStatBase::buildIssuePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabIssue"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_cbxIssue = combo("cbxIssue");
    m_cbxSortIssue = sortCombo("cbxSortIssue", m_layout.issueSorts);
    m_chkDescIssue = descBox("chkDescIssue");
    top->addWidget(plainLabel(m_layout.issueLabel, page));
    top->addWidget(m_cbxIssue);
    top->addSpacing(16);
    top->addWidget(plainLabel(QStringLiteral("排序："), page));
    top->addWidget(m_cbxSortIssue);
    top->addWidget(m_chkDescIssue);
    top->addStretch(1);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    m_issueModel = new TStatTableModel(this);
    m_issueModel->setColumns(m_layout.issueColumns);
    m_grdIssue = dataGrid(m_layout.issueGrid, m_issueModel);
    addEmptyNote(m_grdIssue, m_layout.issueEmpty);
    body->addWidget(m_grdIssue, 1);

    auto* right = new QVBoxLayout;
    m_sgIssue = tipGrid("sgPLIssue");
    right->addWidget(m_sgIssue);
    right->addStretch(1);
    auto* prize = new QGroupBox(QStringLiteral("本期奖金情况"), page);
    prize->setObjectName(QStringLiteral("grpPrize"));
    auto* grid = new QGridLayout(prize);
    // Makes a value label that stays empty until cbxIssueChange fills it; its text can be selected
    // with the mouse for copying.
    const auto value = [&](const char* name) {
        auto* l = plainLabel(QString(), prize);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_lblResult = value("lblResult");
    m_lblBonus1 = value("lblBonus1");
    m_lblCount1 = value("lblCount1");
    m_lblBonus2 = value("lblBonus2");
    m_lblCount2 = value("lblCount2");
    grid->addWidget(plainLabel(QStringLiteral("开奖结果："), prize), 0, 0);
    // The result has no unit, so it spans the value column and the unit column.
    grid->addWidget(m_lblResult, 0, 1, 1, 2);
    const struct
    {
        const char16_t* caption;
        QLabel* value;
        const char16_t* unit;
    } rows[] = {{u"一等奖奖金：", m_lblBonus1, u"元"},
                {u"一等奖个数：", m_lblCount1, u"个"},
                {u"二等奖奖金：", m_lblBonus2, u"元"},
                {u"二等奖个数：", m_lblCount2, u"个"}};
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(plainLabel(QString::fromUtf16(row.caption), prize), r, 0);
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(row.value, r, 1);
        grid->addWidget(plainLabel(QString::fromUtf16(row.unit), prize), r, 2);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    // The width can be read before the page is laid out because tipGrid has already fixed it, so
    // the tip grid must be built before this group.
    prize->setFixedWidth(m_sgIssue->width());
    right->addWidget(prize);
    body->addLayout(right);
    layout->addLayout(body, 1);

    // A new issue and a new sort order share one handler, which reads both lists afresh.
    connect(m_cbxIssue, &QComboBox::currentIndexChanged, this, &TfrmOddsMediaStatBase::cbxIssueChange);
    connect(m_cbxSortIssue, &QComboBox::currentIndexChanged, this, &TfrmOddsMediaStatBase::cbxIssueChange);
    // The row signal is used, not the cell signal, so moving sideways within a row does not run
    // the descendant again. A cleared selection arrives as row -1, which IssueRowChanged has to
    // accept.
    connect(m_grdIssue->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex& current) {
                IssueRowChanged(current.isValid() ? current.row() : -1);
            });
    return page;
}

QWidget* TfrmOddsMediaStatBase::buildNamePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabName"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_cbxBetName = combo("cbxBetName");
    m_cbxBetName->setMinimumContentsLength(10);
    m_cbxIssueMin = combo("cbxIssueMin");
    m_cbxIssueMax = combo("cbxIssueMax");
    m_cbxSortCompany = sortCombo("cbxSortCompany", m_layout.nameSorts);
    m_chkDescCompany = descBox("chkDescCompany");
    m_btnAdvanced = button(m_layout.advancedButton, QStringLiteral("高级"));
    m_btnAdvanced->hide();
    top->addWidget(plainLabel(m_layout.nameLabel, page));
    top->addWidget(m_cbxBetName);
    top->addSpacing(16);
    top->addWidget(plainLabel(QStringLiteral("期号范围："), page));
    top->addWidget(m_cbxIssueMin);
    top->addWidget(plainLabel(QStringLiteral("至"), page));
    top->addWidget(m_cbxIssueMax);
    top->addSpacing(16);
    top->addWidget(plainLabel(QStringLiteral("排序："), page));
    top->addWidget(m_cbxSortCompany);
    top->addWidget(m_chkDescCompany);
    top->addStretch(1);
    top->addWidget(m_btnAdvanced);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* split = new QSplitter(Qt::Vertical, page);
    split->setObjectName(QStringLiteral("splCompany"));
    split->setChildrenCollapsible(false);
    m_nameModel = new TStatTableModel(this);
    m_nameModel->setColumns(m_layout.nameColumns);
    m_grdName = dataGrid(m_layout.nameGrid, m_nameModel);
    addEmptyNote(m_grdName, m_layout.nameEmpty);
    split->addWidget(m_grdName);
    m_chart = new TStatChart(page);
    m_chart->setObjectName(QStringLiteral("DBChart1"));
    m_chart->SetCaption(QStringLiteral("命中场次走势图"));
    m_chart->setMinimumHeight(180);
    for (int i = 0; i < TStatChart::LineCount; ++i) {
        QLineSeries* line = m_chart->Line(i);
        line->setPointsVisible(false);
        line->setPointLabelsVisible(false);
        // Lines beyond the layout's names get an empty name.
        line->setName(m_layout.seriesNames.value(i));
    }
    // The legend names the series in use only.
    QChart* chart = m_chart->chart();
    // First the markers of all lines are hidden, then those of the named series come back. The
    // layout must not name more series than the chart has lines, since the second loop asks for a
    // line per name.
    for (QLegendMarker* marker : chart->legend()->markers()) {
        marker->setVisible(false);
    }
    for (int i = 0; i < m_layout.seriesNames.size(); ++i) {
        for (QLegendMarker* marker : chart->legend()->markers(m_chart->Line(i))) {
            marker->setVisible(true);
        }
    }
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
        axis->setTitleText(m_layout.valueAxisTitle);
    }
    // A single series needs no legend to tell it apart; it is drawn in red instead.
    chart->legend()->setVisible(m_layout.seriesNames.size() > 1);
    chart->legend()->setAlignment(Qt::AlignTop);
    if (m_layout.seriesNames.size() == 1) {
        // The pen is copied, recoloured and set back, so the line keeps its width and style.
        QPen pen = m_chart->Line(0)->pen();
        pen.setColor(Qt::red);
        m_chart->Line(0)->setPen(pen);
    }
    split->addWidget(m_chart);
    // The chart gets the larger part: thirty issue labels stand upright under it.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    // The starting sizes have the same 2 to 3 ratio as the stretch factors: of 500 pixels the rows
    // take 200 and the chart 300.
    split->setSizes({200, 300});
    body->addWidget(split, 1);

    auto* right = new QVBoxLayout;
    m_sgName = tipGrid("sgPLCompany");
    right->addWidget(m_sgName);
    right->addStretch(1);
    auto* summary = new QGroupBox(QStringLiteral("统计汇总情况"), page);
    summary->setObjectName(QStringLiteral("grpSummary"));
    auto* grid = new QGridLayout(summary);
    int r = 0;
    // The order of the layout's entries becomes the index SummaryLabel takes, so moving an entry
    // there changes which label a descendant writes to. The row counter runs on and puts the
    // button under the last entry.
    for (const auto& [name, caption] : m_layout.summaryLabels) {
        grid->addWidget(plainLabel(caption, summary), r, 0);
        auto* value = plainLabel(QString(), summary);
        value->setObjectName(QString::fromLatin1(name));
        grid->addWidget(value, r, 1);
        m_summary.append(value);
        ++r;
    }
    m_btnStatCompany = button("btnStatCompany", QStringLiteral("统计汇总"));
    grid->addWidget(m_btnStatCompany, r, 0, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    summary->setFixedWidth(m_sgName->width());
    right->addWidget(summary);
    body->addLayout(right);
    layout->addLayout(body, 1);

    // The name, both ends of the range and the sort order lead to the same reload. FormShow has to
    // block these signals while it fills the lists, or the query would run several times over
    // half-filled inputs.
    for (QComboBox* c : {m_cbxBetName, m_cbxIssueMin, m_cbxIssueMax, m_cbxSortCompany}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmOddsMediaStatBase::cbxBetNameChange);
    }
    connect(m_btnStatCompany, &QPushButton::clicked, this, &TfrmOddsMediaStatBase::btnStatCompanyClick);
    connect(m_btnAdvanced, &QPushButton::clicked, this, [this] {
        AdvancedClick();
    });
    connect(
        m_grdName->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            NameRowChanged(current.isValid() ? current.row() : -1);
        });
    return page;
}

QWidget* TfrmOddsMediaStatBase::buildAggregatePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabAggregate"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_cbxSortSup = sortCombo("cbxSortSup", m_layout.aggregateSorts);
    m_chkDescSup = descBox("chkDescSup");
    m_btnSupStat = button("btnSupStat", QStringLiteral("统计汇总"));
    top->addWidget(plainLabel(QStringLiteral("排序："), page));
    top->addWidget(m_cbxSortSup);
    top->addWidget(m_chkDescSup);
    top->addSpacing(16);
    top->addWidget(m_btnSupStat);
    // Without this flag the button is not made and its pointer stays null.
    if (m_layout.saveTemplate) {
        m_btnSaveToFltMod = button("btnSaveToFltMod", QStringLiteral("保存为模板"));
        top->addWidget(m_btnSaveToFltMod);
        connect(m_btnSaveToFltMod, &QPushButton::clicked, this, [this] {
            SaveTemplateClick();
        });
    }
    top->addStretch(1);
    layout->addLayout(top);

    auto* limits = new QGridLayout;
    int i = 0;
    // The running number i serves as grid position, as object name suffix and as index into
    // m_limits. The captions keep their mnemonics for the check box; messages strip them through
    // plainCaption.
    for (const LimitSpec& spec : m_layout.limits) {
        auto* group = new QGroupBox(page);
        group->setObjectName(QStringLiteral("grpLimit%1").arg(i + 1));
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(6, 4, 6, 4);
        LimitWidgets w;
        w.check = new QCheckBox(spec.caption, group);
        w.check->setObjectName(QString::fromLatin1(spec.check));
        row->addWidget(w.check);
        QWidget* min = nullptr;
        QWidget* max = nullptr;
        // A limit holds either two issue lists or two number inputs, and the other pair stays
        // null. IssueLimit and NumberLimit tell the kind of a limit by that null.
        if (spec.issues) {
            w.minIssue = combo(spec.minName);
            w.maxIssue = combo(spec.maxName);
            min = w.minIssue;
            max = w.maxIssue;
        } else {
            w.minEdit = new QLineEdit(spec.minDefault, group);
            w.maxEdit = new QLineEdit(spec.maxDefault, group);
            w.minEdit->setObjectName(QString::fromLatin1(spec.minName));
            w.maxEdit->setObjectName(QString::fromLatin1(spec.maxName));
            w.minEdit->setMaximumWidth(90);
            w.maxEdit->setMaximumWidth(90);
            min = w.minEdit;
            max = w.maxEdit;
        }
        // The boxes start unticked, so the inputs start disabled to match.
        min->setEnabled(false);
        max->setEnabled(false);
        row->addWidget(min);
        row->addWidget(plainLabel(QStringLiteral("至"), group));
        row->addWidget(max);
        row->addStretch(1);
        // Two groups share a line: the third one, with i = 2, goes to row 1, column 0.
        limits->addWidget(group, i / 2, i % 2);
        // Appended once per specification, so the entry's index equals i, which the click handler
        // below and the limit readers rely on.
        m_limits.append(w);
        // i is captured by value because it goes on counting. clicked reports the user's clicks;
        // ticking the box from code does not come through here and would leave the inputs as they
        // were.
        connect(w.check, &QCheckBox::clicked, this, [this, i] {
            limitClicked(i);
        });
        ++i;
    }
    layout->addLayout(limits);

    m_aggregateModel = new TStatTableModel(this);
    m_aggregateModel->setColumns(m_layout.aggregateColumns);
    m_grdAggregate = dataGrid(m_layout.aggregateGrid, m_aggregateModel);
    addEmptyNote(m_grdAggregate, m_layout.aggregateEmpty);
    layout->addWidget(m_grdAggregate, 1);

    connect(m_btnSupStat, &QPushButton::clicked, this, &TfrmOddsMediaStatBase::btnSupStatClick);
    // activated fires when the user picks an entry, even the one already chosen, and not when code
    // sets the index, so filling the list starts no query.
    if (m_layout.sortRunsAggregate) {
        connect(m_cbxSortSup, &QComboBox::activated, this, &TfrmOddsMediaStatBase::btnSupStatClick);
    }
    connect(m_grdAggregate->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex& current) {
                AggregateRowChanged(current.isValid() ? current.row() : -1);
            });
    return page;
}

void TfrmOddsMediaStatBase::limitClicked(int limit)
{
    // Every input of the group follows its box; the box and the labels stay as they are.
    const LimitWidgets& w = m_limits[limit];
    // The index must be a valid one here, as it is when it comes from the connection made with the
    // group.
    const bool on = w.check->isChecked();
    for (QWidget* input : std::initializer_list<QWidget*>{w.minIssue, w.maxIssue, w.minEdit, w.maxEdit}) {
        // The pair the limit does not use is null and is skipped.
        if (input) {
            input->setEnabled(on);
        }
    }
}

// ---------------------------------------------------------------- the data

void TfrmOddsMediaStatBase::FormShow()
{
    // Skipping empty parts keeps a trailing line break from becoming a blank issue in the lists.
    const QStringList issues = TLotIssueOne::GetIssueList(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The lists are sorted by their starting choice: lower ends begin at the oldest issue, upper
    // ends and the issue page at the newest, so a range first covers the whole list.
    QList<QComboBox*> oldest{m_cbxIssueMin};
    QList<QComboBox*> newest{m_cbxIssue, m_cbxIssueMax};
    for (const LimitWidgets& w : m_limits) {
        // Number limits have no issue lists to fill.
        if (w.minIssue) {
            oldest.append(w.minIssue);
            newest.append(w.maxIssue);
        }
    }
    for (QComboBox* c : oldest + newest) {
        // Clearing a list and adding to an empty one both move its current index, and each move
        // would run a page's query.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(issues);
    }
    for (QComboBox* c : oldest) {
        const QSignalBlocker block(c);
        // The newest issue stands first, so the oldest is the last entry: 30 issues give index 29,
        // and an empty list gives -1, which means no choice.
        c->setCurrentIndex(int(issues.size()) - 1);
    }
    for (QComboBox* c : newest) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(issues.isEmpty() ? -1 : 0);
    }
    {
        const QSignalBlocker block(m_cbxBetName);
        m_cbxBetName->clear();
        m_cbxBetName->addItems(NameList());
        m_cbxBetName->setCurrentIndex(m_cbxBetName->count() > 0 ? 0 : -1);
    }
    // Has to follow the filling of the lists, since an issue that is not listed yet cannot be
    // chosen.
    SelectIssue(InitialIssue());
    // Must come before the two page loads, whose queries read the statistics this step fills in.
    PrepareData();
    // The issue and the name already chosen show their rows at once.
    cbxIssueChange();
    // The signals were blocked above, so both pages are loaded by hand, exactly once.
    cbxBetNameChange();
}

QString TfrmOddsMediaStatBase::InitialIssue()
{
    return QString();
}

void TfrmOddsMediaStatBase::SelectIssue(const QString& issue)
{
    const int at = m_cbxIssue->findText(issue);
    if (at >= 0) {
        // No rows are loaded by this choice; the caller runs cbxIssueChange afterwards, as
        // FormShow does.
        const QSignalBlocker block(m_cbxIssue);
        m_cbxIssue->setCurrentIndex(at);
    }
}

QString TfrmOddsMediaStatBase::CurrentIssue() const
{
    return m_cbxIssue->currentText();
}

QString TfrmOddsMediaStatBase::CurrentName() const
{
    return m_cbxBetName->currentText();
}

bool TfrmOddsMediaStatBase::load(TStatTableModel* model, QTableView* grid, const SqlQuery& query)
{
    TStatTable table;
    QString error;
    const bool ok = TStatTable::Load(query, table, &error);
    // The table is replaced after a failed read too, so the old rows do not stay beside a new
    // choice. It has been moved from, so the code below asks the model for its rows.
    model->setTable(std::move(table));
    // Room for the values, but a long odds text does not push the other columns away.
    grid->resizeColumnsToContents();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Twelve pixels of air, then kept within 64 to 220: a measured width of 40 becomes 64, 100
        // becomes 112 and 300 becomes 220.
        grid->setColumnWidth(c, std::clamp(grid->columnWidth(c) + 12, 64, 220));
    }
    showCount(model);
    // The note follows the row count, so it also appears when a failed read left no rows.
    if (QLabel* note = m_emptyNotes.value(grid)) {
        note->setVisible(model->rowCount() == 0);
    }
    if (!ok) {
        TShareFunc::WarningBox(QStringLiteral("读取统计数据失败！\r\n") + error, this);
    }
    if (model->rowCount() > 0) {
        // Making the first row current is what brings up its details through the row handler. The
        // detail grid must therefore be cleared before load is called, not after it.
        grid->setCurrentIndex(model->index(0, 0));
    } else {
        grid->selectionModel()->clearCurrentIndex();
    }
    // True means the query worked, even if it found nothing.
    return ok;
}

void TfrmOddsMediaStatBase::showCount(const TStatTableModel* model)
{
    m_status->showMessage(QStringLiteral("共 %1 条记录").arg(model->rowCount()));
}

void TfrmOddsMediaStatBase::cbxIssueChange()
{
    const QString issue = CurrentIssue();
    const TLotIssueInfo info = TLotIssueOne::GetIssueInfo(issue, false);
    m_lblResult->setText(info.Result);
    m_lblBonus1->setText(QString::number(info.Bonus1));
    m_lblBonus2->setText(QString::number(info.Bonus2));
    m_lblCount1->setText(QString::number(info.Count1));
    m_lblCount2->setText(QString::number(info.Count2));
    // An empty result may bring no row change that overwrites the old tips, so they are wiped
    // first.
    ClearGrid(m_sgIssue);
    load(m_issueModel, m_grdIssue, IssueQuery(issue, m_cbxSortIssue->currentIndex(), m_chkDescIssue->isChecked()));
    // Clearing also emptied the first column, so the fixture is written again; this does not
    // depend on any row having been found.
    SetFixture(m_sgIssue, issue);
}

void TfrmOddsMediaStatBase::cbxBetNameChange()
{
    // The fixture column is emptied as well and not refilled here: the rows cover a range of
    // issues, so which fixture belongs beside them depends on the chosen row.
    ClearGrid(m_sgName);
    load(m_nameModel,
         m_grdName,
         NameQuery(CurrentName(),
                   m_cbxIssueMin->currentText(),
                   m_cbxIssueMax->currentText(),
                   m_cbxSortCompany->currentIndex(),
                   m_chkDescCompany->isChecked()));
}

void TfrmOddsMediaStatBase::btnStatCompanyClick()
{
    // Reloads first, so the summary is drawn from rows that match the inputs as they stand now.
    cbxBetNameChange();
    if (!Summarize(m_nameModel->table())) {
        TShareFunc::InfoBox(QStringLiteral("统计汇总是出错，可能数据为空！"), this);
    }
}

void TfrmOddsMediaStatBase::btnSupStatClick()
{
    SqlQuery query;
    QString error;
    // When a limit is refused, the rows of the previous run and the ran flag stay untouched.
    if (!AggregateQuery(m_cbxSortSup->currentIndex(), m_chkDescSup->isChecked(), query, &error)) {
        TShareFunc::InfoBox(error, this);
        return;
    }
    // An empty result still counts as a run; a failed read sets the flag back to false.
    m_aggregateRan = load(m_aggregateModel, m_grdAggregate, query);
}

// Empty by default, since the aggregate page has no detail grid that a chosen row would have to
// fill.
void TfrmOddsMediaStatBase::AggregateRowChanged(int)
{
}

// Empty by default: the button that leads here exists just for layouts with saveTemplate set.
void TfrmOddsMediaStatBase::SaveTemplateClick()
{
}

std::optional<std::pair<QString, QString>> TfrmOddsMediaStatBase::IssueLimit(int limit) const
{
    // value() returns an entry of null pointers for an index out of range, so an unknown limit
    // reads as no limit, just like an unticked one or one with number inputs.
    const LimitWidgets& w = m_limits.value(limit);
    if (!w.check || !w.check->isChecked() || !w.minIssue) {
        return std::nullopt;
    }
    return std::pair{w.minIssue->currentText(), w.maxIssue->currentText()};
}

bool TfrmOddsMediaStatBase::NumberLimit(int limit,
                                        std::optional<std::pair<double, double>>& range,
                                        QString* error) const
{
    // Emptied first, so a range left from an earlier call cannot pass for this limit. True with an
    // empty range means no limit applies, true with a range means use it, and false means the
    // input was refused.
    range.reset();
    const LimitWidgets& w = m_limits.value(limit);
    if (!w.check || !w.check->isChecked() || !w.minEdit) {
        return true;
    }
    const std::optional<double> min = TStatAggregate::ParseNumber(w.minEdit->text());
    const std::optional<double> max = TStatAggregate::ParseNumber(w.maxEdit->text());
    // With "1.5" and "abc" the lower end parses and the upper does not, so the focus goes to the
    // upper input; if both fail it goes to the lower one.
    if (!min || !max) {
        // A caller that does not want the message may pass null.
        if (error) {
            *error = QStringLiteral("%1的上下限必须是数字，请重新输入！").arg(plainCaption(w.check->text()));
        }
        (min ? w.maxEdit : w.minEdit)->setFocus();
        return false;
    }
    range = std::pair{*min, *max};
    return true;
}

// ---------------------------------------------------------------- grids

void TfrmOddsMediaStatBase::ClearGrid(QTableWidget* grid)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            // The grid owns its items and deletes the one it replaces. The first column is cleared
            // too, so a fixture has to be set again afterwards.
            grid->setItem(r, c, new QTableWidgetItem);
        }
    }
}

void TfrmOddsMediaStatBase::SetGridColumn(QTableWidget* grid, int column, const QStringList& values)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        // value() yields an empty text past the end of the list: three values fill rows 0 to 2 and
        // blank the rest, while values beyond the last row are ignored.
        auto* item = new QTableWidgetItem(values.value(r));
        // The fixture column keeps the default alignment; the value columns are centred.
        if (column > 0) {
            item->setTextAlignment(Qt::AlignCenter);
        }
        grid->setItem(r, column, item);
    }
}

void TfrmOddsMediaStatBase::SetFixture(QTableWidget* grid, const QString& issue)
{
    // Asks for as many labels as the grid has rows.
    SetGridColumn(grid, 0, TStatAggregate::FixtureLabels(issue, grid->rowCount()));
}

const TStatTable& TfrmOddsMediaStatBase::IssueRows() const
{
    // The rows belong to the model and change with the next load, so a caller must copy what it
    // needs for longer.
    return m_issueModel->table();
}

const TStatTable& TfrmOddsMediaStatBase::NameRows() const
{
    return m_nameModel->table();
}

const TStatTable& TfrmOddsMediaStatBase::AggregateRows() const
{
    // Holds no query result until the aggregate is run, because FormShow does not load this page.
    return m_aggregateModel->table();
}

QTableWidget* TfrmOddsMediaStatBase::IssueGrid() const
{
    return m_sgIssue;
}

QTableWidget* TfrmOddsMediaStatBase::NameGrid() const
{
    return m_sgName;
}

TStatChart* TfrmOddsMediaStatBase::Chart() const
{
    return m_chart;
}

QLabel* TfrmOddsMediaStatBase::SummaryLabel(int index) const
{
    // Null for an index without a label, so a descendant must keep to the order and number of the
    // layout's summary entries.
    return m_summary.value(index);
}

QStatusBar* TfrmOddsMediaStatBase::StatusBar() const
{
    return m_status;
}

const TStatTableModel* TfrmOddsMediaStatBase::IssueModel() const
{
    // Handed out as const, as are the other two models: descendants read the rows, while load
    // replaces them together with the count, the note and the current row.
    return m_issueModel;
}

const TStatTableModel* TfrmOddsMediaStatBase::NameModel() const
{
    return m_nameModel;
}

const TStatTableModel* TfrmOddsMediaStatBase::AggregateModel() const
{
    return m_aggregateModel;
}
