#include "ui/common/LotCodeChipFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/model/CodeChipModel.h"

TfraLotCodeChip::TfraLotCodeChip(QWidget* parent)
    : TfraLotFsChip(parent, std::make_unique<TCodeChipModel>())
{
    setObjectName(QStringLiteral("fraLotCodeChip"));
    InputButton()->hide();
    SelCountCaption()->hide();
    SelCountLabel()->hide();

    auto* head = new QLabel(QStringLiteral("[号码选择]"), this);
    head->setObjectName(QStringLiteral("lblCodeHead"));
    rowsLayout()->addWidget(head, 0, ColMatch, 1, 2);
    for (int j = 1; j <= 3; ++j) {
        ColumnHead(j)->hide();
        auto* all = new QPushButton(QStringLiteral("全"), this);
        all->setObjectName(QStringLiteral("btnSelectAll%1").arg(j));
        all->setProperty("tag", j);
        all->setAutoDefault(false);
        all->setFixedWidth(ChipLabel(1, j)->width() + 2);
        rowsLayout()->addWidget(all, 0, ColFirst + j - 1, Qt::AlignCenter);
        connect(all, &QPushButton::clicked, this, [this, j] {
            btnSelectAll0Click(j);
        });
    }
    auto* reverse = new QPushButton(QStringLiteral("反"), this);
    reverse->setObjectName(QStringLiteral("btnRevCode"));
    reverse->setAutoDefault(false);
    reverse->setFixedWidth(ChipEdit(1)->width());
    rowsLayout()->addWidget(reverse, 0, ColFirst + 3);
    connect(reverse, &QPushButton::clicked, this, &TfraLotCodeChip::btnRevCodeClick);

    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        // Not shown, but still followed by the edits: they decide which matches the bet holds.
        UseBox(i)->hide();
        for (int j = 1; j <= 3; ++j) {
            ChipLabel(i, j)->setText(QString(TCodeChipModel::Outcome(j)));
            ChipLabel(i, j)->setBackgroundRole(QPalette::Window);
            ChipLabel(i, j)->setFrameStyle(QFrame::Panel | QFrame::Raised);
        }
    }
    showAll();
}

TfraLotCodeChip::~TfraLotCodeChip() = default;

QColor TfraLotCodeChip::ChosenColor()
{
    return QColor(255, 0, 255);
}

TCodeChipModel& TfraLotCodeChip::codeModel() const
{
    return static_cast<TCodeChipModel&>(model());
}

void TfraLotCodeChip::showMatch(int i)
{
    const TCodeChipModel& m = codeModel();
    for (int j = 1; j <= 3; ++j) {
        QLabel* label = ChipLabel(i, j);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, m.IsChosen(i, j) ? ChosenColor() : this->palette().color(QPalette::Button));
        label->setPalette(palette);
        label->setEnabled(m.IsUsable(i, j));
    }
    ChipEdit(i)->setText(m.match(i).edit);
    UseBox(i)->setChecked(m.match(i).checked);
}

void TfraLotCodeChip::labelPressed(int i, int j, Qt::MouseButton /*button*/)
{
    if (!codeModel().IsUsable(i, j)) {
        return;
    }
    codeModel().ToggleLabel(i, j);
    showMatch(i);
    UpdateSelection();
}

void TfraLotCodeChip::LimitToBet(const QString& bet, bool flag)
{
    codeModel().LimitToBet(bet, flag);
    showAll();
}

void TfraLotCodeChip::btnSelectAll0Click(int column)
{
    if (codeModel().SelectColumn(column)) {
        showAll();
        UpdateSelection();
    }
}

void TfraLotCodeChip::btnRevCodeClick()
{
    codeModel().Reverse();
    showAll();
    UpdateSelection();
}
