/*
 * Edits a set of bets for two filter kinds, one that removes the bets of the set and one that
 * keeps them. The chip frame holds the single bet being picked and the condition list holds the
 * set; ControlsToCondition and ConditionToControls carry one line between them. Import and save
 * work on the condition list and do not touch the frame.
 */
#include "ui/filters/FltIntersectionForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "filters/kinds/IntersectKeepFilter.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/FilterKinds.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/FilterEditors.h"

namespace {

    using FormButtons::button;

    const QString BetFileFilter = QStringLiteral("投注结果文件(*.txt)|*.txt");

} // namespace

template <> bool EditKind<TIntersectDeleteFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltIntersection>(filter, parent);
}

template <> bool EditKind<TIntersectKeepFilter>(TFilter& filter, QWidget* parent)
{
    // The form is built by hand instead of through EditWith, because SetKeepMode must run before
    // EditFilter; otherwise the note would say that matching bets are removed.
    TfrmFltIntersection form(parent);
    form.SetKeepMode(true);
    return form.EditFilter(filter);
}

TfrmFltIntersection::TfrmFltIntersection(QWidget* parent)
    : TfrmSupFltBase(parent)
{
    setObjectName(QStringLiteral("frmFltIntersection"));
    setWindowTitle(QStringLiteral("交集过滤"));
    resize(780, 600);

    m_fraChip = new TfraLotCodeChip(FilterPage());
    m_fraChip->setObjectName(QStringLiteral("fraChip"));
    m_fraChip->Init(BetEntry().issue.trimmed());
    ConditionLayout()->addWidget(m_fraChip);

    auto* tools = new QHBoxLayout;
    auto* btnAll = button(QStringLiteral("号码全选"), "btnSelectAllCode", FilterPage());
    auto* btnClear = button(QStringLiteral("号码全清"), "btnClearAllCode", FilterPage());
    auto* btnImport = button(QStringLiteral("调 出"), "btnImport", FilterPage());
    auto* btnSave = button(QStringLiteral("保 存"), "btnSaveFile", FilterPage());
    for (QPushButton* b : {btnAll, btnClear, btnImport, btnSave}) {
        tools->addWidget(b);
    }
    tools->addStretch(1);
    ConditionLayout()->addLayout(tools);
    ConditionLayout()->addStretch(1);
    connect(btnAll, &QPushButton::clicked, this, [this] {
        m_fraChip->SelectAll();
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        m_fraChip->ClearAll();
    });
    connect(btnImport, &QPushButton::clicked, this, &TfrmFltIntersection::btnImportClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmFltIntersection::btnSaveFileClick);

    InfoLabel()->setText(QStringLiteral("注：跟以上投注相同的注将被滤除"));
    ShowSimulationPage(true);
    SimulationDeleteButton()->hide();
    ShowToleranceControls(false);
}

TfrmFltIntersection::~TfrmFltIntersection() = default;

void TfrmFltIntersection::SetKeepMode(bool keep)
{
    // Only the note changes here, not the filter that NewFilter makes. Passing false does nothing,
    // so it does not bring the removal note back.
    if (keep) {
        InfoLabel()->setText(QStringLiteral("注：跟以上投注相同的注将被保留"));
        InfoLabel()->setStyleSheet(QStringLiteral("color: navy;"));
    }
}

std::unique_ptr<TFilter> TfrmFltIntersection::NewFilter() const
{
    // The window title alone decides the kind and must equal the registered name exactly; any
    // other title gives the deleting filter. Code that changes the title therefore also changes
    // what is created.
    if (windowTitle() == TFilterKinds::NameOf<TIntersectKeepFilter>()) {
        return std::make_unique<TIntersectKeepFilter>();
    }
    return std::make_unique<TIntersectDeleteFilter>();
}

QString TfrmFltIntersection::ControlsToCondition()
{
    return m_fraChip->GetCode();
}

void TfrmFltIntersection::ConditionToControls(const QString& line)
{
    // An empty line leaves the picks in the frame as they are instead of clearing them.
    if (!line.isEmpty()) {
        m_fraChip->SetCode(line);
    }
}

void TfrmFltIntersection::btnImportClick()
{
    const QString file =
        SelectOpenFile(QStringLiteral("投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm"),
                       TShareFunc::UserFolder());
    if (file.isEmpty()) {
        return;
    }
    QStringList bets;
    QString error;
    bool read = false;
    {
        // The block ends the life of the wait object right after the read, before a warning box
        // can open.
        TWaitCursor wait;
        read = TBetFileLines::Read(file, bets, &error);
    }
    if (!read) {
        TShareFunc::WarningBox(error, this);
        return;
    }
    // The bets are added behind the lines already present; nothing is cleared and the user is not
    // asked.
    Conditions().AppendLines(bets);
    RefreshList(-1);
}

void TfrmFltIntersection::btnSaveFileClick()
{
    // The condition list is what gets saved, so a bet picked in the frame but not yet added as a
    // line is not written.
    if (Conditions().Count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注集合为空！"), this);
        return;
    }
    const QString file = SelectSaveFile(
        BetFileFilter, TShareFunc::UserFolder(), QStringLiteral("交集投注结果.txt"), QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    QString error;
    // The join puts a line break between the bets and the extra one closes the last, so each bet
    // is a complete line.
    if (!TShareFunc::SaveTextFile(
            file, Conditions().Lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &error)) {
        TShareFunc::WarningBox(error, this);
    }
}
