#include "ui/common/OutcomeBars.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

    constexpr int Left = 28;
    constexpr int Top = 6;
    constexpr int BarHeight = 5;
    constexpr int BarRowHeight = 3 * BarHeight + 5;
    constexpr int PanelHeight = Top + CurLotDef::MatchCount * BarRowHeight + 4;

    const QColor Colours[3] = {QColor(0xFF, 0x00, 0xFF), QColor(0xC0, 0xDC, 0xC0), QColor(0xFF, 0xFF, 0xE1)};
    const char Suffix[3] = {'S', 'P', 'F'};

    QString swatchStyle(const QColor& colour)
    {
        return QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(colour.name());
    }

    class MarkerLine : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawLine(0, 0, 0, height());
        }
    };

} // namespace

TOutcomeBars::TOutcomeBars(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBars"));
    auto* plot = new QFrame(this);
    plot->setObjectName(QStringLiteral("pnlPlot"));
    plot->setFrameShape(QFrame::StyledPanel);
    plot->setFixedSize(Left + FullLength + 12, PanelHeight);
    plot->setAutoFillBackground(true);
    QPalette pal = plot->palette();
    pal.setColor(QPalette::Window, Qt::white);
    plot->setPalette(pal);
    for (int i = 0; i < CurLotDef::MatchCount; ++i) {
        auto* number = new QLabel(QString::number(i + 1), plot);
        number->setGeometry(2, Top + i * BarRowHeight - 1, Left - 6, 3 * BarHeight + 2);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (int j = 0; j < 3; ++j) {
            auto* bar = new QFrame(plot);
            bar->setObjectName(QStringLiteral("shp%1%2").arg(i + 1).arg(QLatin1Char(Suffix[j])));
            bar->setStyleSheet(swatchStyle(Colours[j]));
            bar->setGeometry(Left, Top + i * BarRowHeight + j * BarHeight, 0, BarHeight);
            bar->hide();
            m_bars[size_t(i)][size_t(j)] = bar;
        }
    }
    m_marker = new MarkerLine(plot);
    m_marker->setObjectName(QStringLiteral("shpSelectPL"));
    m_marker->setGeometry(Left, 1, 1, PanelHeight - 2);

    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(new QLabel(QStringLiteral("图例"), this));
    const QString names[3] = {QStringLiteral("胜"), QStringLiteral("平"), QStringLiteral("负")};
    for (int j = 0; j < 3; ++j) {
        auto* swatch = new QFrame(this);
        swatch->setFixedSize(18, 10);
        swatch->setStyleSheet(swatchStyle(Colours[j]));
        legend->addSpacing(8);
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(names[j], this));
    }
    legend->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(plot);
    layout->addLayout(legend);
}

TOutcomeBars::~TOutcomeBars() = default;

void TOutcomeBars::SetPercent(int match, int outcome, int percent)
{
    QFrame* bar = m_bars[size_t(match)][size_t(outcome)];
    const int length = std::clamp(percent, 0, 100) * FullLength / 100;
    bar->resize(length, BarHeight);
    bar->setVisible(length > 0);
}

void TOutcomeBars::SetMarker(int position)
{
    m_marker->move(Left + std::clamp(position, 0, 100) * FullLength / 100, m_marker->y());
}

int TOutcomeBars::BarsLeft() const
{
    return Left;
}
