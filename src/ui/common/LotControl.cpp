/*
 * Rewrites a bet-code edit in place on each text change; setText fires textChanged again, and the
 * nesting ends once CleanCode leaves the text unaltered.
 */
#include "ui/common/LotControl.h"

#include <QLineEdit>

#include "engine/model/BetEntryText.h"

void TLotControl::CodeEditChange(QLineEdit* edit)
{
    const QString clean = TBetEntryText::CleanCode(edit->text());
    if (clean != edit->text()) {
        edit->setText(clean);
    }
    edit->setCursorPosition(int(clean.size()));
}

void TLotControl::Attach(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        CodeEditChange(edit);
    });
}
