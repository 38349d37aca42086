#include "ui/common/StatChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QSaveFile>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace {

    // Above this many categories the labels of the horizontal axis stand upright.
    constexpr int UprightLabels = 16;

} // namespace

TStatChart::TStatChart(QWidget* parent)
    : QChartView(parent)
{
    setObjectName(QStringLiteral("Chart1"));
    setRenderHint(QPainter::Antialiasing);

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(6, 6, 6, 6));
    // The view releases, not deletes, the chart it made for itself.
    std::unique_ptr<QChart> own(this->chart());
    setChart(chart);
    SetCaption(QStringLiteral("分析图"));

    m_axisX = new QBarCategoryAxis(chart);
    m_axisY = new QValueAxis(chart);
    m_axisY->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);

    const auto addLine = [&](const char* name) {
        auto* line = new QLineSeries(chart);
        line->setObjectName(QLatin1StringView(name));
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(false);
        chart->addSeries(line);
        line->attachAxis(m_axisX);
        line->attachAxis(m_axisY);
        m_lines.append(line);
    };
    addLine("Series1");
    m_barSeries = new QBarSeries(chart);
    m_barSeries->setObjectName(QStringLiteral("Series2"));
    m_barSeries->setLabelsVisible(true);
    m_barSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_bars = new QBarSet(QString(), m_barSeries);
    m_barSeries->append(m_bars);
    chart->addSeries(m_barSeries);
    m_barSeries->attachAxis(m_axisX);
    m_barSeries->attachAxis(m_axisY);
    for (const char* name : {"Series4", "Series3", "Series5", "Series6", "Series7", "Series8"}) {
        addLine(name);
    }
    Clear();
}

TStatChart::~TStatChart() = default;

void TStatChart::Clear()
{
    for (QLineSeries* line : m_lines) {
        line->clear();
    }
    m_bars->remove(0, m_bars->count());
    m_axisX->clear();
    m_axisY->setRange(0, 1);
}

void TStatChart::SetCaption(const QString& caption)
{
    m_caption = caption;
    // Titles are drawn as rich text: a caption from a plug-in or the database stays text.
    chart()->setTitle(QStringLiteral("<b>") + caption.toHtmlEscaped() + QStringLiteral("</b>"));
}

QString TStatChart::Caption() const
{
    return m_caption;
}

void TStatChart::SetLinePoints(int line, const TChartPoints& points)
{
    if (line < 0 || line >= m_lines.size()) {
        return;
    }
    QList<QPointF> xy;
    xy.reserve(qsizetype(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        xy.append(QPointF(double(i), points[i].value.toDouble()));
    }
    setCategories(points);
    m_lines[line]->replace(xy);
    rescale();
}

void TStatChart::SetBars(const TChartPoints& points)
{
    m_bars->remove(0, m_bars->count());
    QList<qreal> values;
    for (const TChartPoint& p : points) {
        values.append(p.value.toDouble());
    }
    setCategories(points);
    m_bars->append(values);
    rescale();
}

void TStatChart::setCategories(const TChartPoints& points)
{
    QStringList labels;
    for (const TChartPoint& p : points) {
        labels.append(p.label);
    }
    m_axisX->clear();
    m_axisX->append(labels);
    m_axisX->setLabelsAngle(labels.size() > UprightLabels ? -90 : 0);
}

void TStatChart::rescale()
{
    bool any = false;
    double low = 0;
    double high = 0;
    const auto take = [&](double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const QLineSeries* line : m_lines) {
        for (const QPointF& p : line->points()) {
            take(p.y());
        }
    }
    for (int i = 0; i < m_bars->count(); ++i) {
        take(0);
        take(m_bars->at(i));
    }
    if (!any) {
        m_axisY->setRange(0, 1);
        return;
    }
    // Room above and below for the value marks.
    const double pad = std::max((high - low) * 0.12, 1.0);
    // Counts and other values that cannot be negative keep the axis at 0 and above.
    m_axisY->setRange(low >= 0 ? std::max(low - pad, 0.0) : low - pad, high + pad);
    m_axisY->applyNiceNumbers();
}

void TStatChart::ApplySettings(int lineWidth, const QColor& background, const QColor& firstLine)
{
    chart()->setBackgroundBrush(background);
    chart()->setPlotAreaBackgroundBrush(background);
    chart()->setPlotAreaBackgroundVisible(true);
    for (int i = 0; i < m_lines.size(); ++i) {
        QPen pen = m_lines[i]->pen();
        pen.setWidth(std::max(lineWidth, 1));
        if (i == 0) {
            pen.setColor(firstLine);
        }
        m_lines[i]->setPen(pen);
    }
}

void TStatChart::SetValueGrid(bool visible)
{
    m_axisY->setGridLineVisible(visible);
}

bool TStatChart::ValueGrid() const
{
    return m_axisY->isGridLineVisible();
}

QLineSeries* TStatChart::Line(int line) const
{
    return line >= 0 && line < m_lines.size() ? m_lines[line] : nullptr;
}

QBarSet* TStatChart::Bars() const
{
    return m_bars;
}

QBarSeries* TStatChart::BarSeries() const
{
    return m_barSeries;
}

QStringList TStatChart::Categories() const
{
    return m_axisX->categories();
}

bool TStatChart::SaveBitmap(const QString& fileName, QString* error)
{
    return SavePicture(fileName, "BMP", error);
}

bool TStatChart::SavePicture(const QString& fileName, const char* format, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !grab().save(&file, format) || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

void TStatChart::Paint(QPainter& painter, const QRect& page)
{
    QSize size = this->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    render(&painter, QRectF(page.topLeft(), size), QRect(), Qt::KeepAspectRatio);
}
