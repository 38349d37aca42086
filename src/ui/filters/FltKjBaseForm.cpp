/*
 * Lays out what the editors based on drawn history share: a note on top, a column left empty for
 * the derived form and a table of draws beside it. Derived constructors fill the column through
 * KindLayout(), which is ready once this constructor has run. The draws are read when the form is
 * first shown, not when it is built.
 */
#include "ui/filters/FltKjBaseForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/ShareFunc.h"
#include "filters/shared/DrawSource.h"
#include "ui/common/WaitCursor.h"

TfrmFltKjBase::TfrmFltKjBase(QWidget* parent)
    : TfrmFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltKjBase"));
    setWindowTitle(QStringLiteral("开奖过滤"));
    resize(760, 560);
    PageControl()->setTabText(0, QStringLiteral(" 过滤设置 "));

    auto* note = new QLabel(QStringLiteral("注意：开奖历史过滤与您系统的历史开奖记录数据相关，请及时更新该数据，"
                                           "以保证过滤结果的准确性！"),
                            FilterPage());
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: maroon;"));
    FilterLayout()->addWidget(note);

    auto* body = new QHBoxLayout;
    m_kindLayout = new QVBoxLayout;
    body->addLayout(m_kindLayout, 1);

    // The draws are read in the filter's own way (the lottery database's history), never copied
    // into a table of the user's database.
    auto* history = new QVBoxLayout;
    history->addWidget(new QLabel(QStringLiteral(" 开奖记录："), FilterPage()));
    m_dbgKJHis = new QTableWidget(0, 2, FilterPage());
    m_dbgKJHis->setObjectName(QStringLiteral("dbgKJHis"));
    m_dbgKJHis->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("开奖结果")});
    m_dbgKJHis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbgKJHis->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgKJHis->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgKJHis->verticalHeader()->hide();
    m_dbgKJHis->verticalHeader()->setDefaultSectionSize(m_dbgKJHis->fontMetrics().height() + 6);
    m_dbgKJHis->horizontalHeader()->setStretchLastSection(true);
    m_dbgKJHis->setColumnWidth(0, 90);
    m_dbgKJHis->setMinimumWidth(250);
    history->addWidget(m_dbgKJHis, 1);
    body->addLayout(history);
    FilterLayout()->addLayout(body, 1);
}

TfrmFltKjBase::~TfrmFltKjBase() = default;

void TfrmFltKjBase::showEvent(QShowEvent* event)
{
    TfrmFltBase::showEvent(event);
    if (!m_loaded) {
        // The flag is set before the read, so a failed read is not repeated at the next show, nor
        // started again by a show event that arrives while the warning is open. LoadIssues can
        // still be called directly.
        m_loaded = true;
        LoadIssues();
    }
}

bool TfrmFltKjBase::LoadIssues()
{
    TArrDrawnIssue draws;
    QString error;
    bool read = false;
    {
        TWaitCursor wait;
        read = DrawSource().ReadDraws(TIssueRange::All(), draws, &error);
    }
    // The table is emptied before the result is tested, so no old draws stay on view after a
    // failed read.
    m_dbgKJHis->setRowCount(0);
    if (!read) {
        TShareFunc::WarningBox(error, this);
        return false;
    }
    m_dbgKJHis->setRowCount(int(draws.size()));
    int row = 0;
    // The draws are walked backwards: of three, draws[2] lands in row 0 and draws[0] in row 2. The
    // table takes ownership of the items set.
    for (auto it = draws.rbegin(); it != draws.rend(); ++it, ++row) {
        m_dbgKJHis->setItem(row, 0, new QTableWidgetItem(it->Issue));
        auto* result = new QTableWidgetItem(it->Result);
        result->setForeground(Qt::red);
        m_dbgKJHis->setItem(row, 1, result);
    }
    return true;
}
