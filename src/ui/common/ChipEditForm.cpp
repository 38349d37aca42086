/*
 * Puts a summary label above the outcome toggles, hands it to the frame, and rewrites it when a
 * bet is set.
 */
#include "ui/common/ChipEditForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/model/AChipFunc.h"
#include "ui/common/LotCodeChipFrame.h"

TfrmChipEdit::TfrmChipEdit(QWidget* parent)
    : TfrmChipEditBase(parent)
{
    setObjectName(QStringLiteral("frmChipEdit"));
    setWindowTitle(QStringLiteral("投注结果编辑"));
    SetHelpContext(326);
    m_lblInfo = new QLabel(QStringLiteral("您选择了 0 个号码，共 0 注"), ChipGroup());
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setTextFormat(Qt::PlainText);
    ChipLayout()->insertWidget(0, m_lblInfo);
    Frame()->LinkLabel(m_lblInfo);
}

TfrmChipEdit::~TfrmChipEdit() = default;

bool TfrmChipEdit::SetCode(const QString& text)
{
    const bool complete = TfrmChipEditBase::SetCode(text);
    // The summary comes from the text as passed in, even when the base found the bet incomplete.
    m_lblInfo->setText(TAChipFunc::TextSummary(text));
    return complete;
}
