#include "ui/common/LotCodeCheckFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfraLotCodeCheck::TfraLotCodeCheck(QWidget* parent)
    : TfraLotTeam(parent)
{
    setObjectName(QStringLiteral("fraLotCodeCheck"));
    m_lblHead = new QLabel(QStringLiteral("[号码选择]"), this);
    m_lblHead->setObjectName(QStringLiteral("lblHead"));
    m_btnAll = new QPushButton(QStringLiteral("全"), this);
    m_btnAll->setObjectName(QStringLiteral("btnSelectAll"));
    m_btnAll->setAutoDefault(false);
    m_btnAll->setFixedWidth(m_btnAll->fontMetrics().horizontalAdvance(QStringLiteral("全")) + 24);
    headLayout()->addWidget(m_lblHead);
    headLayout()->addStretch();
    headLayout()->addWidget(m_btnAll);
    connect(m_btnAll, &QPushButton::clicked, this, &TfraLotCodeCheck::ToggleAll);

    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        // The box's caption numbers the row.
        MatchLabel(i)->hide();
        auto* box = new QCheckBox(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), this);
        box->setObjectName(QStringLiteral("chkTeam%1").arg(i));
        m_chkTeam[size_t(i - 1)] = box;
        rowsLayout()->addWidget(box, i, ColBox);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            m_model.SetChecked(i, checked);
            callOnChange();
        });
    }
    showBoxes();
}

TfraLotCodeCheck::~TfraLotCodeCheck() = default;

void TfraLotCodeCheck::AddRowWidget(QWidget* widget, int row, int column, Qt::Alignment alignment)
{
    rowsLayout()->addWidget(widget, row, ColFirst + column, alignment);
}

void TfraLotCodeCheck::showBoxes()
{
    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        TeamBox(i)->setChecked(m_model.IsChecked(i));
        TeamBox(i)->setEnabled(m_model.IsEnabled(i));
    }
}

QString TfraLotCodeCheck::GetSelMask() const
{
    return m_model.GetSelMask();
}

void TfraLotCodeCheck::SetSelMask(const QString& mask)
{
    m_model.SetSelMask(mask);
    showBoxes();
    callOnChange();
}

void TfraLotCodeCheck::EnableByMask(const QString& mask)
{
    m_model.EnableByMask(mask);
    showBoxes();
    callOnChange();
}

void TfraLotCodeCheck::SetAllChecked(bool state)
{
    m_model.SetAllChecked(state);
    showBoxes();
    callOnChange();
}

void TfraLotCodeCheck::ToggleAll()
{
    m_model.ToggleAll();
    showBoxes();
    callOnChange();
}
