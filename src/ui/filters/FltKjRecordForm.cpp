/*
 * Offers a check box for each distance between a bet and a past draw, from full agreement to nine
 * differences, and keeps the ticked ones as text. The index ties caption, box and stored number
 * together, so the captions must stay in order of distance.
 */
#include "ui/filters/FltKjRecordForm.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "filters/kinds/KjRecFilter.h"
#include "ui/filters/FilterEditors.h"

template <> bool EditKind<TKjRecFilter>(TFilter& filter, QWidget* parent)
{
    return TfrmFltBase::EditWith<TfrmFltKjRecord>(filter, parent);
}

TfrmFltKjRecord::TfrmFltKjRecord(QWidget* parent)
    : TfrmFltKjBase(parent)
{
    setObjectName(QStringLiteral("frmFltKjRecord"));
    setWindowTitle(QStringLiteral("开奖记录过滤"));
    SetHelpContext(445);

    static const char16_t* const Captions[Distances] = {
        u"滤除与历史开奖结果完全一致的投注结果(一等奖注)",
        u"滤除与历史开奖结果仅相差一个号码的投注结果",
        u"滤除与历史开奖结果仅相差二个号码的投注结果",
        u"滤除与历史开奖结果仅相差三个号码的投注结果",
        u"滤除与历史开奖结果仅相差四个号码的投注结果",
        u"滤除与历史开奖结果仅相差五个号码的投注结果",
        u"滤除与历史开奖结果仅相差六个号码的投注结果",
        u"滤除与历史开奖结果仅相差七个号码的投注结果",
        u"滤除与历史开奖结果仅相差八个号码的投注结果",
        u"滤除与历史开奖结果仅相差九个号码的投注结果",
    };
    for (int d = 0; d < Distances; ++d) {
        auto* box = new QCheckBox(QString::fromUtf16(Captions[d]), FilterPage());
        box->setObjectName(QStringLiteral("chkDis%1").arg(d));
        KindLayout()->addWidget(box);
        m_chkDis[size_t(d)] = box;
    }
    KindLayout()->addStretch(1);
    ShowSimulationPage(true);
}

TfrmFltKjRecord::~TfrmFltKjRecord() = default;

std::unique_ptr<TFilter> TfrmFltKjRecord::NewFilter() const
{
    return std::make_unique<TKjRecFilter>();
}

QString TfrmFltKjRecord::GetConditionText() const
{
    QString text;
    for (int d = 0; d < Distances; ++d) {
        if (m_chkDis[size_t(d)]->isChecked()) {
            // Ticks at 0 and 3 give "D0;D3;". Without a tick the text is empty, and no warning is
            // shown here.
            text += QStringLiteral("D%1;").arg(d);
        }
    }
    return text;
}

void TfrmFltKjRecord::SetConditionText(const QString& text)
{
    for (int d = 0; d < Distances; ++d) {
        // The search leaves out the ";" and relies on one-digit distances: a "D10" in the text
        // would also tick box 1.
        m_chkDis[size_t(d)]->setChecked(text.contains(QStringLiteral("D%1").arg(d)));
    }
}
