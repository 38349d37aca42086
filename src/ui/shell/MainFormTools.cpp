// The tools of the result menu that open windows of their own: the N-bet check selection and the
// conversion of 14-match bet files.

#include <QApplication>
#include <QThread>

#include <memory>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"
#include "ui/analysis/Result14To9Form.h"
#include "ui/analysis/Validate26Form.h"
#include "ui/common/ProgressForm.h"
#include "ui/shell/MainForm.h"

void TfrmMain::mnuPopValidate28Click()
{
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    // The checks work on single bets: compounds are split first, beside the list.
    auto copy = std::make_shared<TChipStream>();
    auto split = std::make_shared<bool>(false);
    TfrmProgress::RunWorkThread(
        [copy, split] {
            *split = copy->CompoundCount() == 0 || copy->ExpandCompounds();
            return *split;
        },
        [this, list, copy] {
            Progress().SetInfo(QStringLiteral("正在进行复式分解，请稍等 ..."));
            Progress().ShowAnimation(true);
            setUnDoEnabled(UnDoList().Backup());
            copy->CopyFrom(*list);
        },
        [this, list, copy, split] {
            if (*split && list->CompoundCount() != 0) {
                list->Swap(*copy);
            }
            copy->ClearBets();
            ShowResultPage(CurrentResultFileName(), 1, true);
        });
    TfrmValidate26 form(this);
    form.SetOnResultChanged([this] {
        ShowResultPage(CurrentResultFileName(), 1, true);
    });
    form.exec();
}

void TfrmMain::mnuItem1Click()
{
    TfrmResult14To9 form(this);
    form.exec();
}
