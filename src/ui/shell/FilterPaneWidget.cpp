/*
 * Shows the filter conditions on tabs and converts them to and from a TFilterPane: Read collects
 * the widgets' state and Apply puts a stored state back. The fixed rows come from
 * TFilterPane::RowDefs in the constructor, plug-in rows are appended later by BuildPluginFltRows,
 * and both share addRow and its signal handling. Row buttons only emit a signal with the row's
 * number or index; the settings text then reaches the row through its edit field. A tolerance box
 * is usable only while the total tolerance and its own row are switched on, a rule
 * UpdateErrorChecks applies after changes. User edits and programmatic changes alike can set the
 * shared ProjectChanged flag.
 */
#include "ui/shell/FilterPaneWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/LotteryState.h"
#include "ui/common/SkinModule.h"
#include "ui/filters/CommFltForm.h"

namespace {

    // The rows of a tab stand 24 pixels apart.
    constexpr int PaneRowHeight = 24;
    // One fixed width for the captions makes the edit fields of a tab start at the same place.
    constexpr int UseBoxWidth = 84;

    // The tags of the tabs' "选择" and "容错" buttons.
    constexpr int TagA = 1;
    constexpr int TagB = 2;
    constexpr int TagC = 3;
    // Stands apart from the run 1 to 3, so buildRowTab maps it to a name index of its own.
    constexpr int TagPlugins = 9;

    // Only raises the flag; nothing in the pane lowers it. Code that fills the pane through Apply
    // also ends up here.
    void markPaneProjectChanged()
    {
        LotteryState().ProjectChanged = true;
    }

    QToolButton* headerButton(const QString& text, const QString& name, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    }

} // namespace

TFilterPaneWidget::TFilterPaneWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlFilterPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcFilter"));
    layout->addWidget(m_pages);

    auto* common = new QScrollArea(m_pages);
    common->setObjectName(QStringLiteral("tabCGGL"));
    common->setWidgetResizable(true);
    common->setFrameShape(QFrame::NoFrame);
    m_common = new TfrmCommFlt(common);
    m_common->BindControls();
    common->setWidget(m_common);
    m_pages->addTab(common, QStringLiteral("常用过滤"));
    m_pages->addTab(buildRowTab(TagA, QStringLiteral("tabSupFlt1"), QStringLiteral("scbSupFlt1"), m_rowsA),
                    QStringLiteral("高级A"));
    m_pages->addTab(buildRowTab(TagB, QStringLiteral("tabSupFlt2"), QStringLiteral("scbSupFlt2"), m_rowsB),
                    QStringLiteral("高级B"));
    m_pages->addTab(buildRowTab(TagC, QStringLiteral("tabSupFlt3"), QStringLiteral("scbSupFlt3"), m_rowsC),
                    QStringLiteral("高级C"));
    m_pages->addTab(buildRowTab(TagPlugins, QStringLiteral("tabDllFlt"), QStringLiteral("scbDllDlt"), m_rowsDll),
                    QStringLiteral("过滤插件"));
    // Counting from 0 with the common tab, index 3 is "高级C". It is hidden rather than left out, so
    // the plug-in tab keeps index 4.
    m_pages->setTabVisible(3, false);

    // Sized beforehand so that a definition can be stored by its number, whatever order RowDefs
    // has.
    m_rows.resize(TFilterPane::RowCount);
    for (const TFilterRowDef& def : TFilterPane::RowDefs()) {
        // Definitions not tagged for the first tab go to the second; the same test below picks the
        // list that the header buttons work on.
        QVBoxLayout* rows = def.Tab == TagA ? m_rowsA : m_rowsB;
        RowControls row = addRow(rows, def.Caption, def.Hint, def.KindName);
        const QString n = QString::number(def.Number);
        row.use->setObjectName(QStringLiteral("chkSupFlt") + n);
        row.edit->setObjectName(QStringLiteral("edtSupFlt") + n);
        row.button->setObjectName(QStringLiteral("btnSupFlt") + n);
        row.tolerance->setObjectName(QStringLiteral("chkSupFltErr") + n);
        // The number is copied into the handler, since def is gone once the loop ends.
        connect(row.button, &QToolButton::clicked, this, [this, number = def.Number] {
            Q_EMIT editRow(number);
        });
        // Numbers start at 1 and the list at 0, so row 5 sits at index 4. A RowControls holds only
        // pointers, so this copy and the one in the tab's list refer to the same widgets.
        m_rows[def.Number - 1] = row;
        (def.Tab == TagA ? m_tabA : m_tabB).append(row);
    }
    // An empty plug-in page says how a plug-in gets there.
    lblDllHint = new QLabel(QStringLiteral("还没有登记过滤插件。\n\n用“过滤插件管理”（“系统”菜单或“过滤操作”菜单）"
                                           "添加插件，重新启动程序后，插件过滤显示在此页，用法与“高级A”"
                                           "“高级B”页的过滤相同。"),
                            m_rowsDll->parentWidget());
    lblDllHint->setObjectName(QStringLiteral("lblDllHint"));
    lblDllHint->setWordWrap(true);
    lblDllHint->setContentsMargins(6, 6, 6, 6);
    m_rowsDll->addWidget(lblDllHint);
    // The stretch must be the last item of each layout: it pushes the rows to the top, and
    // BuildPluginFltRows takes the last item to be the stretch.
    for (QVBoxLayout* rows : {m_rowsA, m_rowsB, m_rowsC, m_rowsDll}) {
        rows->addStretch(1);
    }

    m_totalBar = buildTotalBar();
    // Has to follow buildTotalBar, because it reads the total tolerance check box created there.
    UpdateErrorChecks();
}

TFilterPaneWidget::~TFilterPaneWidget() = default;

// Returns the tab and hands back the row layout through rows, which the constructor keeps for
// addRow. The tag is copied into both header buttons and later tells toggleBoxes which rows to
// change.
QWidget* TFilterPaneWidget::buildRowTab(int tag, const QString& name, const QString& scrollName, QVBoxLayout*& rows)
{
    auto* tab = new QWidget(m_pages);
    tab->setObjectName(name);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    // "选择" above the use boxes, "容错" above the tolerance boxes.
    static const QString selectNames[] = {QStringLiteral("btnSelectFlt1"),
                                          QStringLiteral("btnSelectFlt2"),
                                          QStringLiteral("SpeedButton2"),
                                          QStringLiteral("btnSelectFlt3")};
    static const QString toleranceNames[] = {QStringLiteral("btnCanErr1"),
                                             QStringLiteral("btnCanErr2"),
                                             QStringLiteral("SpeedButton1"),
                                             QStringLiteral("btnCanErr3")};
    // Tags 1, 2 and 3 become 0, 1 and 2, and the plug-in tag 9 becomes 3, the last entry of both
    // name tables. An unlisted tag would index outside them.
    const int which = tag == TagPlugins ? 3 : tag - 1;
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    QToolButton* select = headerButton(QStringLiteral("选择"), selectNames[which], tab);
    QToolButton* tolerance = headerButton(QStringLiteral("容错"), toleranceNames[which], tab);
    header->addWidget(select);
    header->addStretch(1);
    header->addWidget(tolerance);
    layout->addLayout(header);
    connect(select, &QToolButton::clicked, this, [this, tag] {
        toggleBoxes(tag, Boxes::Use);
    });
    connect(tolerance, &QToolButton::clicked, this, [this, tag] {
        toggleBoxes(tag, Boxes::Tolerance);
    });

    auto* scroll = new QScrollArea(tab);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    // The layout is installed on the scrolled body, which is how addRow finds the parent for its
    // widgets through parentWidget().
    rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    return tab;
}

// Builds one line and returns pointers to its four controls, which Qt frees with the line. Object
// names and the button's handler are left to the caller, because fixed rows and plug-in rows
// number themselves differently.
TFilterPaneWidget::RowControls
TFilterPaneWidget::addRow(QVBoxLayout* rows, const QString& caption, const QString& hint, const QString& buttonHint)
{
    QWidget* body = rows->parentWidget();
    auto* line = new QWidget(body);
    line->setFixedHeight(PaneRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);

    RowControls row;
    row.use = new QCheckBox(caption, line);
    row.use->setToolTip(hint);
    row.use->setFixedWidth(UseBoxWidth);
    row.edit = new QLineEdit(line);
    // The text cannot be typed; it is set by code, such as Apply or whoever obtains the field
    // through rowEdit or pluginEdit.
    row.edit->setReadOnly(true);
    row.edit->setEnabled(false);
    row.edit->setToolTip(hint);
    row.button = new QToolButton(line);
    row.button->setIcon(TdtmdlSkin::icon(QStringLiteral("settings")));
    row.button->setAutoRaise(true);
    row.button->setToolTip(buttonHint);
    row.button->setFixedSize(PaneRowHeight - 2, PaneRowHeight - 2);
    row.tolerance = new QCheckBox(line);
    row.tolerance->setToolTip(hint);
    // Starts disabled like the edit field, since a new row is not in use yet; UpdateErrorChecks
    // enables it later.
    row.tolerance->setEnabled(false);
    layout->addWidget(row.use);
    layout->addWidget(row.edit, 1);
    layout->addWidget(row.button);
    layout->addWidget(row.tolerance);
    rows->addWidget(line);

    // Connected once all four pointers are set, because the handler keeps a copy of row; an
    // earlier copy would lack the tolerance box or others.
    connect(row.use, &QCheckBox::toggled, this, [this, row] {
        useToggled(row);
    });
    // textChanged also fires for setText, so settings written by code mark the project as well.
    connect(row.edit, &QLineEdit::textChanged, this, [] {
        markPaneProjectChanged();
    });
    return row;
}

QWidget* TFilterPaneWidget::buildTotalBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTotalErr"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    chkTotalErr = new QCheckBox(bar);
    chkTotalErr->setObjectName(QStringLiteral("chkTotalErr"));
    chkTotalErr->setToolTip(QStringLiteral("过滤单元的容错总数"));
    cbxTotalErr1 = new QComboBox(bar);
    cbxTotalErr1->setObjectName(QStringLiteral("cbxTotalErr1"));
    lblTotalErr = new QLabel(QStringLiteral("≤总容错≤"), bar);
    lblTotalErr->setObjectName(QStringLiteral("lblTotalErr"));
    lblTotalErr->setToolTip(QStringLiteral("过滤单元的容错总数"));
    lblTotalErr->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    lblTotalErr->installEventFilter(this);
    cbxTotalErr2 = new QComboBox(bar);
    cbxTotalErr2->setObjectName(QStringLiteral("cbxTotalErr2"));
    for (QComboBox* list : {cbxTotalErr1, cbxTotalErr2}) {
        list->setEnabled(false);
        list->setMinimumContentsLength(2);
        connect(list, &QComboBox::currentIndexChanged, this, [] {
            markPaneProjectChanged();
        });
    }
    layout->addWidget(chkTotalErr);
    layout->addWidget(cbxTotalErr1);
    layout->addWidget(lblTotalErr);
    layout->addWidget(cbxTotalErr2);
    // Connected before the lists are filled, which does no harm as filling them does not toggle
    // the box.
    connect(chkTotalErr, &QCheckBox::toggled, this, &TFilterPaneWidget::totalToggled);
    FillTotalLists();
    return bar;
}

bool TFilterPaneWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The assistant opens on release of the left button over the label. Returning true ends the
    // handling of that event; other events take the normal path.
    if (watched == lblTotalErr && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT totalAssistant();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Adds the given plug-ins after those already present. m_plugins and m_pluginRows grow together,
// so one index finds both a plug-in and its controls, and Read and Apply depend on that.
int TFilterPaneWidget::BuildPluginFltRows(const QList<TFilterPluginDef>& plugins)
{
    // The stretch that keeps the rows at the top stays last.
    QLayoutItem* stretch = m_rowsDll->takeAt(m_rowsDll->count() - 1);
    for (const TFilterPluginDef& plugin : plugins) {
        const QString i = QString::number(m_pluginRows.size());
        RowControls row = addRow(m_rowsDll, plugin.Key, plugin.Key, plugin.EditHint());
        row.use->setObjectName(QStringLiteral("chkDllFlt") + i);
        row.edit->setObjectName(QStringLiteral("edtDllFlt") + i);
        row.button->setObjectName(QStringLiteral("btnDllFlt") + i);
        row.tolerance->setObjectName(QStringLiteral("chkDllError") + i);
        row.tolerance->setToolTip(QString());
        // The index is taken before the append, so it equals the position the row is about to get:
        // with two rows present, the third carries 2 in its signal and in its object names.
        connect(row.button, &QToolButton::clicked, this, [this, index = int(m_pluginRows.size())] {
            Q_EMIT editPlugin(index);
        });
        m_pluginRows.append(row);
        m_plugins.append(plugin);
    }
    m_rowsDll->addItem(stretch);
    // The hint goes as soon as one row exists and stays when no plug-in was ever added.
    lblDllHint->setHidden(!m_pluginRows.isEmpty());
    UpdateErrorChecks();
    return int(plugins.size());
}

// Fills both lists with 0 up to a top that depends on the number of plug-ins, then selects the
// defaults, so an earlier choice is lost. As entries start at 0 without gaps, index and number are
// equal: a top of 12 gives 13 entries, and index 12 reads "12". selectNumber and the default
// indexes rely on this.
void TFilterPaneWidget::FillTotalLists()
{
    const int top = TFilterPane::TotalTolTop(int(m_plugins.size()));
    for (QComboBox* list : {cbxTotalErr1, cbxTotalErr2}) {
        // Holds back the index changes that emptying and refilling would report; it ends with each
        // pass of the loop.
        const QSignalBlocker block(list);
        list->clear();
        for (int i = 0; i <= top; ++i) {
            list->addItem(QString::number(i));
        }
    }
    cbxTotalErr1->setCurrentIndex(TFilterPane::DefaultTotalMin);
    cbxTotalErr2->setCurrentIndex(TFilterPane::DefaultTotalMax);
}

// Changes only whether the boxes can be used, never their ticks, so a tick survives switching the
// row or the total tolerance off and on again. With the total on, a row not in use still keeps its
// box disabled.
void TFilterPaneWidget::UpdateErrorChecks()
{
    const bool total = chkTotalErr->isChecked();
    m_common->SetToleranceEnabled(total);
    for (const QList<RowControls>* rows : {&m_rows, &m_pluginRows}) {
        for (const RowControls& row : *rows) {
            row.tolerance->setEnabled(total && row.use->isChecked());
        }
    }
}

// The row's edit field follows its use box directly, while the tolerance box also depends on the
// total switch and is left to UpdateErrorChecks.
void TFilterPaneWidget::useToggled(const RowControls& row)
{
    row.edit->setEnabled(row.use->isChecked());
    UpdateErrorChecks();
    markPaneProjectChanged();
}

void TFilterPaneWidget::totalToggled()
{
    const bool on = chkTotalErr->isChecked();
    cbxTotalErr1->setEnabled(on);
    cbxTotalErr2->setEnabled(on);
    UpdateErrorChecks();
    markPaneProjectChanged();
}

// Gives the boxes in the order the rows were added, so the first one is the top row of the tab,
// the one toggleBoxes goes by.
QList<QCheckBox*> TFilterPaneWidget::boxesOf(int tag, Boxes which) const
{
    const QList<RowControls>* rows = nullptr;
    switch (tag) {
    case TagA:
        rows = &m_tabA;
        break;
    case TagB:
        rows = &m_tabB;
        break;
    case TagPlugins:
        rows = &m_pluginRows;
        break;
    default:
        // "高级C" holds no rows.
        return {};
    }
    QList<QCheckBox*> boxes;
    for (const RowControls& row : *rows) {
        boxes.append(which == Boxes::Use ? row.use : row.tolerance);
    }
    return boxes;
}

void TFilterPaneWidget::toggleBoxes(int tag, Boxes which)
{
    const QList<QCheckBox*> boxes = boxesOf(tag, which);
    // Protects first() below, which needs a non-empty list; the tabs without rows end here.
    if (boxes.isEmpty()) {
        return;
    }
    // The first box decides for all.
    const bool state = !boxes.first()->isChecked();
    // With boxes on, off, off the first is on, so all go off; the next click turns all on.
    // setChecked also works on disabled boxes, so tolerance ticks change even while they cannot be
    // clicked.
    for (QCheckBox* box : boxes) {
        box->setChecked(state);
    }
    markPaneProjectChanged();
}

TFilterPane TFilterPaneWidget::Read() const
{
    // Built from the plug-in list so that the pane has a plug-in row for each index written below.
    TFilterPane pane(m_plugins);
    pane.CommonText = m_common->GetConditionText();
    pane.CommonTolerance = m_common->GetToleranceItems();
    const auto read = [](const RowControls& row) {
        return TFilterPaneRow{row.use->isChecked(), row.edit->text(), row.tolerance->isChecked()};
    };
    // Row() counts from 1 as the definitions do, while m_rows and PluginRow() count from 0.
    for (int n = 1; n <= TFilterPane::RowCount; ++n) {
        pane.Row(n) = read(m_rows[n - 1]);
    }
    for (int i = 0; i < m_pluginRows.size(); ++i) {
        pane.PluginRow(i) = read(m_pluginRows[i]);
    }
    pane.TotalEnabled = chkTotalErr->isChecked();
    pane.TotalMin = cbxTotalErr1->currentText().toInt();
    pane.TotalMax = cbxTotalErr2->currentText().toInt();
    return pane;
}

// Overwrites the widgets from the pane. Many of these setters raise the same signals as user
// input, so the handlers run in between; the calls at the end settle the enabled states once
// everything is in place.
void TFilterPaneWidget::Apply(const TFilterPane& pane)
{
    // An empty text means no common condition, so the frame is cleared instead of being given a
    // text to read.
    if (pane.CommonText.isEmpty()) {
        m_common->ClearAll();
    } else {
        m_common->SetConditionText(pane.CommonText);
    }
    const auto apply = [](const RowControls& row, const TFilterPaneRow& state) {
        row.edit->setText(state.Settings);
        // Shows the beginning of a long text, as setText leaves the cursor at its end.
        row.edit->setCursorPosition(0);
        row.tolerance->setChecked(state.InTolerance);
        row.use->setChecked(state.Checked);
    };
    for (int n = 1; n <= TFilterPane::RowCount; ++n) {
        apply(m_rows[n - 1], pane.Row(n));
    }
    // Bounded by both sides, since the pane may know a different number of plug-ins. With three
    // rows here and two in the pane, the third row keeps its state.
    for (int i = 0; i < m_pluginRows.size() && i < pane.Plugins().size(); ++i) {
        apply(m_pluginRows[i], pane.PluginRow(i));
    }
    chkTotalErr->setChecked(pane.TotalEnabled);
    selectNumber(cbxTotalErr1, pane.TotalMin);
    selectNumber(cbxTotalErr2, pane.TotalMax);
    // The frame's tolerance boxes are usable only once the total tolerance is shown.
    UpdateErrorChecks();
    m_common->SetToleranceItems(pane.CommonTolerance);
    // Called directly because setChecked emits nothing when the box already had that state, and
    // the two lists would then keep whatever enabled state they had.
    totalToggled();
}

// Takes a text such as "2~5": the sign is at 1, "2" is looked up in the first list and "5" in the
// second. Spaces around the numbers are allowed.
bool TFilterPaneWidget::ApplyTotalRange(const QString& range)
{
    const qsizetype at = range.indexOf(u'~');
    // Covers both a missing sign, which gives -1, and a text starting with it, which gives 0 and
    // has no lower number.
    if (at < 1) {
        return false;
    }
    const int min = cbxTotalErr1->findText(range.left(at).trimmed());
    const int max = cbxTotalErr2->findText(range.mid(at + 1).trimmed());
    // Both numbers are looked up before anything is set, so a refused range leaves the pane
    // unchanged. A number beyond the list is refused here, whereas Apply moves it to the nearest
    // end.
    if (min < 0 || max < 0) {
        return false;
    }
    chkTotalErr->setChecked(true);
    cbxTotalErr1->setCurrentIndex(min);
    cbxTotalErr2->setCurrentIndex(max);
    return true;
}

// Uses the value as the index, so the list must already be filled from 0 upwards; an empty one
// would give clamp an upper bound of -1. With entries 0 to 10, 15 selects 10 and -3 selects 0.
void TFilterPaneWidget::selectNumber(QComboBox* list, int value)
{
    // Numbers the lists do not hold come to their nearest end.
    list->setCurrentIndex(std::clamp(value, 0, list->count() - 1));
}

// Takes the row number counted from 1. value() answers a number outside the list with a default
// RowControls, where operator[] would need a valid index.
QLineEdit* TFilterPaneWidget::rowEdit(int number) const
{
    return m_rows.value(number - 1).edit;
}

// Takes the index that editPlugin sends, counted from 0, with the same treatment of an index
// outside the list.
QLineEdit* TFilterPaneWidget::pluginEdit(int index) const
{
    return m_pluginRows.value(index).edit;
}
