/*
 * Builds the query window around a single-bet frame and checks the current result list on a worker
 * thread. The frame's choices and the text line hold the same code: an edit of either is copied to
 * the other, with signals blocked or m_syncing set so that the copy is not sent back. RunQuery
 * reads the code from the frame, not from the text line. It replaces Levels and Found with the
 * worker's results only after a complete run.
 */
#include "ui/analysis/ShotQueryForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/LotControl.h"
#include "ui/common/LotDsChipFrame.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WaitCursor.h"

TfrmShotQuery::TfrmShotQuery(QWidget* parent)
    : TfrmBaseShotQuery(parent)
{
    setObjectName(QStringLiteral("frmShotQuery"));
    buildForm();
    fraChip = new TfraLotDsChip(this);
    fraChip->setObjectName(QStringLiteral("fraChip"));
    CodeLayout()->insertWidget(0, fraChip);
    // Without a level table the constructor stops here, so the frame is not initialised and the
    // link between frame and text line is not made.
    if (!LoadLevels()) {
        return;
    }
    fraChip->Init(BetEntry().issue.trimmed());
    fraChip->AllList()->hide();
    fraChip->AllLabel()->hide();
    const int n = CurLotDef::MatchCount;
    const int i1 = cbxFW1->findText(QString::number(n - 1));
    // The range opens on the two highest hit counts: with MatchCount 14 the lists are searched for
    // 13 and 14. A text that is not found falls back to index 1 or 0.
    cbxFW1->setCurrentIndex(i1 >= 0 ? i1 : 1);
    const int i2 = cbxFW2->findText(QString::number(n));
    cbxFW2->setCurrentIndex(i2 >= 0 ? i2 : 0);
    connect(edtAChip, &QLineEdit::textChanged, this, [this] {
        edtAChipChange();
    });
    fraChip->SetOnChange([this] {
        if (m_syncing) {
            return;
        }
        QString code;
        GetQueryCode(code);
        const QSignalBlocker block(edtAChip);
        edtAChip->setText(code);
    });
}

TfrmShotQuery::~TfrmShotQuery() = default;

void TfrmShotQuery::edtAChipChange()
{
    {
        // Blocked so that a text change made inside CodeEditChange does not enter this method
        // again.
        const QSignalBlocker block(edtAChip);
        TLotControl::CodeEditChange(edtAChip);
    }
    m_syncing = true;
    fraChip->SetCode(edtAChip->text());
    m_syncing = false;
}

void TfrmShotQuery::GetQueryCode(QString& code)
{
    // A match without a choice reads "#", so that the matches after it keep their places.
    code.clear();
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        const QComboBox* list = fraChip->CodeList(i);
        code += list->currentIndex() < 0 ? QStringLiteral("#") : list->currentText();
    }
}

void TfrmShotQuery::SetQueryCode(const QString& code)
{
    // The frame is filled through textChanged and edtAChipChange. A text equal to the one shown
    // emits no signal and changes nothing.
    edtAChip->setText(code.trimmed());
}

bool TfrmShotQuery::LoadWinLevels()
{
    Levels = TShotQuery::DefaultLevels();
    return true;
}

void TfrmShotQuery::RunQuery(QString& msg)
{
    // Emptied before the run, so a cancelled query leaves an empty list and not the bets of the
    // query before it.
    Found.clear();
    ShowFound();
    TShotQuery::PrepareLevels(
        Levels, cbxFW1->currentText().toInt(), cbxFW2->currentText().toInt(), Issue.Bonus1, Issue.Bonus2, Issue.Bonus3);
    QString code;
    GetQueryCode(code);
    TBinChipF query{};
    TAChipFunc::TextToMasks(code, query);
    TChipStream* list = CurrentResultStream();
    // The worker fills shared copies, so a stopped run leaves no partial counts in the members.
    auto levels = std::make_shared<TArrWinMod>(Levels);
    auto found = std::make_shared<TArrBonus>();
    auto complete = std::make_shared<bool>(false);
    const TWaitCursor busy;
    TfrmProgress::RunWorkThread(
        [=] {
            *complete = TShotQuery::Run(*list, query, *levels, *found);
            if (*complete) {
                TShotQuery::SortFound(*found);
            }
            return *complete;
        },
        [] {
            Progress().SetInfo(QStringLiteral("正在进行中奖查询，请稍等 ..."));
            Progress().SetPosition(0);
        },
        [] {});
    if (!*complete || StopRequested()) {
        // A stopped query lists nothing rather than part of the list as if it were all.
        msg = QStringLiteral("中奖查询已取消。");
        return;
    }
    Levels = *levels;
    Found = std::move(*found);
    msg = TShotQuery::Message(Levels);
    ShowFound();
}
