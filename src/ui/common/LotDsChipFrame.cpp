/*
 * Shows a single-bet model as one drop-down list per match and feeds the user's picks back into
 * it. The model holds the bet: a row's pick goes to SetIndex, the top list's pick to SetAllIndex,
 * and showLists copies indexes and enabled flags back to the row lists. User picks end in
 * Changed(), while SetCode and EnableByMask refresh the lists without calling it.
 */
#include "ui/common/LotDsChipFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

    QComboBox* codeList(const QString& name, QWidget* parent)
    {
        auto* list = new QComboBox(parent);
        list->setObjectName(name);
        list->addItems(TDsChipModel::Items());
        list->setCurrentIndex(0);
        list->setFixedWidth(list->fontMetrics().horizontalAdvance(QStringLiteral("0")) + 44);
        return list;
    }

} // namespace

TfraLotDsChip::TfraLotDsChip(QWidget* parent)
    : TfraLotTeam(parent)
{
    setObjectName(QStringLiteral("fraLotDsChip"));
    m_lblAll = new QLabel(QStringLiteral("全"), this);
    m_lblAll->setObjectName(QStringLiteral("lblAll"));
    m_lblAll->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cbxCodeAll = codeList(QStringLiteral("cbxCodeAll"), this);
    rowsLayout()->addWidget(m_lblAll, 0, ColMatch, 1, 2);
    rowsLayout()->addWidget(m_cbxCodeAll, 0, ColFirst);
    connect(m_cbxCodeAll, &QComboBox::activated, this, &TfraLotDsChip::cbxCodeAllChange);

    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        QComboBox* list = codeList(QStringLiteral("cbxCode%1").arg(i), this);
        m_cbxCode[size_t(i - 1)] = list;
        rowsLayout()->addWidget(list, i, ColFirst);
        // activated fires for user picks but not for setCurrentIndex, so showLists can refill the
        // lists without writing back to the model or reporting a change.
        connect(list, &QComboBox::activated, this, [this, i](int index) {
            m_model.SetIndex(i, index);
            Changed();
        });
    }
    showLists();
}

TfraLotDsChip::~TfraLotDsChip() = default;

void TfraLotDsChip::showLists()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        CodeList(i)->setCurrentIndex(m_model.Index(i));
        CodeList(i)->setEnabled(m_model.IsEnabled(i));
    }
}

void TfraLotDsChip::cbxCodeAllChange()
{
    m_model.SetAllIndex(m_cbxCodeAll->currentIndex());
    // Matches that are not usable keep their own index, so the rows are read back from the model
    // instead of all taking the chosen one.
    showLists();
    Changed();
}

QString TfraLotDsChip::GetCode() const
{
    return m_model.GetCode();
}

bool TfraLotDsChip::SetCode(const QString& text)
{
    const bool result = m_model.SetCode(text);
    showLists();
    return result;
}

void TfraLotDsChip::EnableByMask(const QString& mask)
{
    m_model.EnableByMask(mask);
    showLists();
}
