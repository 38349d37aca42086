/*
 * Lets the user take back bets that the last filter run removed. LoadList fills the form's own
 * list from the removed-bets stream, and a thin item model hands that list to the view without a
 * copy. A check mark set by the user goes through the model's setData, whose dataChanged also
 * refreshes the counter of selected bets. The buttons change the list behind the model's back, so
 * each such change must be followed by a model reset, mostly through listChanged. Calling back
 * appends the checked bets to the current result stream and hands the new stream to the host.
 */
#include "ui/shell/FltCallbackForm.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/RemovedBetList.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotDsChipFrame.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/ResultToolHost.h"

// The removed bets as a check list; texts are made only for the rows on screen.
class TfrmFltCallback::Model : public QAbstractListModel
{
public:
    Model(TRemovedBetList& list, QObject* parent)
        : QAbstractListModel(parent)
        , m_list(list)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The list is flat: only the invalid root index has children, as Qt expects of a list
        // model.
        return parent.isValid() ? 0 : int(m_list.Count());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return m_list.Text(index.row());
        }
        if (role == Qt::CheckStateRole) {
            return m_list.IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole) {
            return false;
        }
        // The view passes the new state as a number, so anything but Qt::Checked, a partial check
        // included, unchecks the row.
        m_list.SetChecked(index.row(), value.toInt() == Qt::Checked);
        // Besides repainting the row, this signal is what updates lblSelect after a click on a
        // check box.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
    }
    // Makes the view ask for the row count and all visible rows again. It changes no data itself,
    // so callers alter the list first and then call this. The view's selection and current row are
    // lost by it.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TRemovedBetList& m_list;
};

namespace {

    using FormButtons::button;

} // namespace

TfrmFltCallback::TfrmFltCallback(TResultToolHost& host, QWidget* parent)
    : TfrmFileBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_host(host)
    , m_list(std::make_unique<TRemovedBetList>())
{
    setObjectName(QStringLiteral("frmFltCallback"));
    setWindowTitle(QStringLiteral("过滤回收"));

    lblTotal = new QLabel(QStringLiteral("0"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblSelect = new QLabel(QStringLiteral("0"), this);
    lblSelect->setObjectName(QStringLiteral("lblSelect"));
    for (QLabel* l : {lblTotal, lblSelect}) {
        l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    }
    auto* caption = new QHBoxLayout;
    caption->setSpacing(2);
    caption->addWidget(new QLabel(QStringLiteral("下面的注在本次过滤中被滤除（总计"), this));
    caption->addWidget(lblTotal);
    caption->addWidget(new QLabel(QStringLiteral("注， 你选择了"), this));
    caption->addWidget(lblSelect);
    caption->addWidget(new QLabel(QStringLiteral("注）"), this));
    caption->addStretch(1);

    m_model = new Model(*m_list, this);
    lstFilterTZ = new QListView(this);
    lstFilterTZ->setObjectName(QStringLiteral("lstFilterTZ"));
    lstFilterTZ->setModel(m_model);
    lstFilterTZ->setFlow(QListView::TopToBottom);
    // Together with the top-to-bottom flow this fills a column down to the window's edge and then
    // starts the next one to the right.
    lstFilterTZ->setWrapping(true);
    lstFilterTZ->setResizeMode(QListView::Adjust);
    lstFilterTZ->setUniformItemSizes(true);
    // Items are laid out in portions of 5000 with event handling in between, so a very long list
    // does not freeze the window while it is being shown.
    lstFilterTZ->setLayoutMode(QListView::Batched);
    lstFilterTZ->setBatchSize(5000);
    // This only rules out text editors. Check boxes still toggle, because the item delegate
    // handles their clicks itself.
    lstFilterTZ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono = lstFilterTZ->font();
    // updateColumns reckons with the same width for each character, which needs a fixed-pitch
    // font.
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    lstFilterTZ->setFont(mono);

    fraChip = new TfraLotDsChip(this);
    fraChip->setObjectName(QStringLiteral("fraChip"));

    auto* callback = button("btnCallback", QStringLiteral("回 收"), this);
    auto* sort = button("btnSort", QStringLiteral("排 序"), this);
    auto* remove = button("btnDelete", QStringLiteral("删 除"), this);
    auto* save = button("btnSave", QStringLiteral("保 存"), this);
    auto* query = button("btnQuery", QStringLiteral("查询选择"), this);
    auto* clear = button("btnClear", QStringLiteral("清除选择"), this);
    auto* close = button("btnClose", QStringLiteral("关 闭"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {callback, sort, remove, save}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (QPushButton* b : {query, clear, close}) {
        buttons->addWidget(b);
    }

    // The list takes the room; the single-bet frame for queries stands beside it.
    auto* body = new QHBoxLayout;
    body->addWidget(lstFilterTZ, 1);
    body->addWidget(fraChip);
    auto* root = new QVBoxLayout(this);
    root->addLayout(caption);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    resize(900, 600);

    // A clicked bet is copied into the single-bet frame, where it can serve as the starting point
    // for a query.
    connect(lstFilterTZ, &QListView::clicked, this, [this](const QModelIndex& index) {
        fraChip->SetCode(m_list->Text(index.row()));
    });
    // Reached by single check marks only. A model reset does not emit dataChanged, so the bulk
    // commands set this label themselves.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        lblSelect->setText(QString::number(m_list->CheckedCount()));
    });
    connect(callback, &QPushButton::clicked, this, &TfrmFltCallback::btnCallbackClick);
    connect(sort, &QPushButton::clicked, this, &TfrmFltCallback::btnSortClick);
    connect(remove, &QPushButton::clicked, this, &TfrmFltCallback::btnDeleteClick);
    connect(save, &QPushButton::clicked, this, &TfrmFltCallback::btnSaveClick);
    connect(query, &QPushButton::clicked, this, &TfrmFltCallback::btnQueryClick);
    connect(clear, &QPushButton::clicked, this, &TfrmFltCallback::btnClearClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    fraChip->Init(BetEntry().issue);
}

// Defined here and not in the header, because the unique_ptr needs the complete TRemovedBetList to
// delete it.
TfrmFltCallback::~TfrmFltCallback() = default;

const TRemovedBetList& TfrmFltCallback::List() const
{
    return *m_list;
}

void TfrmFltCallback::Execute(TResultToolHost& host, QWidget* parent)
{
    TfrmFltCallback form(host, parent);
    form.LoadList();
    form.exec();
}

void TfrmFltCallback::LoadList()
{
    TWaitCursor wait;
    // Without a removed-bets stream the load is skipped, yet the counters and columns are still
    // brought up to date below.
    if (const TChipStream* removed = RemovedBetsStream()) {
        m_list->Load(*removed);
    }
    listChanged();
}

// The reset comes first so that the view has dropped its old rows before the grid is measured and
// set anew. Needed whenever entries are added, removed or reordered.
void TfrmFltCallback::listChanged()
{
    m_model->reset();
    lblTotal->setText(QString::number(m_list->Count()));
    lblSelect->setText(QString::number(m_list->CheckedCount()));
    updateColumns();
}

void TfrmFltCallback::updateColumns()
{
    // A column is 8 pixels a character of the first entry wide (80 pixels for an empty list), and
    // the check box beside it.
    const int chars = m_list->Count() > 0 ? int(m_list->Text(0).size()) : 10;
    const int height = QFontMetrics(lstFilterTZ->font()).height() + 4;
    // An example: a first entry of 14 characters gives cells of 14 * 8 + 28 = 140 pixels, and an
    // empty list gives 10 * 8 + 28 = 108.
    lstFilterTZ->setGridSize(QSize(chars * 8 + 28, height));
}

// The cell size depends on the first entry and the font, not on the window, so a wider window
// shows more columns and not wider ones.
void TfrmFltCallback::resizeEvent(QResizeEvent* event)
{
    TfrmFileBase::resizeEvent(event);
    updateColumns();
}

void TfrmFltCallback::btnCallbackClick()
{
    // With no current result there is nothing to append to, and the click ends without a message.
    const TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    if (m_list->CheckedCount() == 0) {
        TShareFunc::InfoBox(QStringLiteral("对不起，请先选择您要回收的投注！"), this);
        return;
    }
    // The entries leave the window's list only once they are in the result list.
    const TArrBinChipF bets = m_list->CheckedBets();
    TChipStream out;
    QString error;
    // The combined list is built in a separate stream. On failure the current result and the
    // window's list, check marks included, stay as they were.
    if (!TRemovedBetList::AppendBets(*list, bets, out, &error)) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The checked bets were fetched into their own array above, so the final message can still
    // give their number after they are gone from the list.
    m_list->RemoveChecked();
    m_host.CommitResult(out, true);
    listChanged();
    TShareFunc::InfoBox(QStringLiteral("本次总计回收投注数：") + QString::number(bets.size()) + QStringLiteral("注"),
                        this);
}

void TfrmFltCallback::btnSortClick()
{
    TWaitCursor wait;
    m_list->Sort();
    listChanged();
}

// Takes the checked bets out of the window's list without asking. Neither the result list nor the
// removed-bets stream is touched, so opening the window again lists them once more.
void TfrmFltCallback::btnDeleteClick()
{
    m_list->RemoveChecked();
    listChanged();
}

void TfrmFltCallback::btnSaveClick()
{
    const QString file = SelectSaveFile(QStringLiteral("文本文件(*.txt)|*.txt"),
                                        TShareFunc::BetFolder(),
                                        QStringLiteral("过滤结果"),
                                        QStringLiteral("txt"));
    // An empty name means that no file was chosen.
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!TShareFunc::SaveTextFile(file, m_list->AllText(), &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

// Checks bets by the code now in the single-bet frame, which is turned into masks first. Only
// check marks change here, not the number or the width of the entries, so a model reset and the
// counter of selected bets are enough and listChanged is not needed.
void TfrmFltCallback::btnQueryClick()
{
    TBinChipF code{};
    TAChipFunc::TextToMasks(QStringView(fraChip->GetCode()), code);
    m_list->CheckContaining(code);
    m_model->reset();
    lblSelect->setText(QString::number(m_list->CheckedCount()));
}

void TfrmFltCallback::btnClearClick()
{
    m_list->UncheckAll();
    m_model->reset();
    lblSelect->setText(QString::number(m_list->CheckedCount()));
}
