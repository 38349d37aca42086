/*
 * Shows one combo box per match over a single choice model. A user's pick goes from the box into
 * the model and then to Changed(); calls from the owner change the model first, and showLists then
 * copies its state back into the boxes.
 */
#include "ui/common/ChipEigenFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TfraChipEigen::TfraChipEigen(QWidget* parent)
    : TfraLotTeam(parent)
{
    setObjectName(QStringLiteral("fraChipEigen"));
    auto* head = new QLabel(QStringLiteral("过滤类型："), this);
    head->setObjectName(QStringLiteral("lblEigen"));
    headLayout()->addWidget(head);
    headLayout()->addStretch();

    // Matches count from 1 and the array from 0: match 1 is slot 0 but grid row 1.
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cbxChip%1").arg(i));
        list->setMinimumWidth(64);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_cbxChip[size_t(i - 1)] = list;
        rowsLayout()->addWidget(list, i, ColFirst);
        // QComboBox emits activated only for a user's choice, so the setCurrentIndex calls in
        // showLists do not come back here.
        connect(list, &QComboBox::activated, this, [this, i](int index) {
            m_model.SetIndex(i, index);
            Changed();
        });
    }
    showLists(true);
}

TfraChipEigen::~TfraChipEigen() = default;

void TfraChipEigen::showLists(bool withItems)
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        QComboBox* list = ChipList(i);
        if (withItems) {
            // Clearing also drops the selection, so the index is set after the items are in.
            list->clear();
            list->addItems(m_model.Items());
        }
        list->setCurrentIndex(m_model.Index(i));
        list->setEnabled(m_model.IsEnabled(i));
    }
}

QString TfraChipEigen::GetEigenText() const
{
    return m_model.GetEigenText();
}

void TfraChipEigen::SetEigenText(const QString& text)
{
    m_model.SetEigenText(text);
    showLists(false);
}

void TfraChipEigen::SetChoices(const QString& items)
{
    m_model.SetChoices(items);
    showLists(true);
}

void TfraChipEigen::EnableByMask(const QString& mask)
{
    m_model.EnableByMask(mask);
    showLists(false);
}
