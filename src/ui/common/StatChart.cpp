/*
 * Draws labelled value points as lines or bars, either flat through Qt Charts or tilted, painted
 * by hand with QPainter. New points go into a Qt series; then the matching horizontal axis is
 * chosen, its labels are set and the vertical axis is scaled. The choice of axis has to come
 * before the labels, because the label code asks which axis is in use. The series and axes are the
 * only store of the values, so the tilted view reads them back from there. Line labels are thinned
 * to the room at hand, and again when the plot area changes.
 */
#include "ui/common/StatChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QImage>
#include <QLineSeries>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace {

    // Above this many categories the labels of the horizontal axis stand upright.
    constexpr int UprightLabels = 16;

    // Counting back from the end keeps the last label at every step: 8 labels with step 3 keep
    // indexes 7, 4 and 1. The step must be at least 1, or the remainder would divide by zero.
    bool keepsLabel(int index, int count, int step)
    {
        return (count - 1 - index) % step == 0;
    }

} // namespace

// Builds axes and series once; later calls only refill them. The axes join the chart before the
// series, and a series joins before it is attached, since Qt Charts attaches only what belongs to
// the same chart.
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
    // The old chart must already be held by now, because chart() returns the new one after this
    // call. It is deleted when the constructor ends.
    setChart(chart);
    SetCaption(QStringLiteral("分析图"));

    // Bars stand on a category axis; lines run along a value axis whose labels sit on the points
    // that have room for one.
    m_axisX = new QBarCategoryAxis(chart);
    m_axisLine = new QCategoryAxis(chart);
    // A label then sits at the upper end of its stretch, so a stretch ending at i puts its label
    // right under point i.
    m_axisLine->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisLine->setGridLineVisible(false);
    m_axisY = new QValueAxis(chart);
    m_axisY->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisLine, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    // The room of the labels is known once the chart is laid out, and changes with its size.
    connect(chart, &QChart::plotAreaChanged, this, &TStatChart::fitLabels, Qt::QueuedConnection);

    const auto addLine = [&](const char* name) {
        auto* line = new QLineSeries(chart);
        line->setObjectName(QLatin1StringView(name));
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(false);
        chart->addSeries(line);
        line->attachAxis(m_axisLine);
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
    // Comes last because it touches every series and axis created above.
    Clear();
}

TStatChart::~TStatChart() = default;

// Goes back to the bars' axis and to the range 0 to 1, the same range rescale picks when there are
// no values.
void TStatChart::Clear()
{
    for (QLineSeries* line : m_lines) {
        line->clear();
    }
    m_bars->remove(0, m_bars->count());
    m_axisX->clear();
    m_labels.clear();
    showAxis(false);
    m_axisY->setRange(0, 1);
}

// Both axes stay in the chart and one is hidden. The flag set here also steers setCategories and
// fitLabels, so it must be right before either runs.
void TStatChart::showAxis(bool lines)
{
    m_lineLabels = lines;
    m_axisX->setVisible(!lines);
    m_axisLine->setVisible(lines);
}

// The caption is also kept unescaped, for Caption and for the tilted view, which draws it as plain
// text.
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

// The x of a point is its index, which is what ties it to its label. Other lines and the bars keep
// their values and still count in the scale until Clear empties them, while the labels of the
// latest call replace the earlier ones. An index outside the lines is ignored.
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
    m_lines[line]->replace(xy);
    showAxis(true);
    setCategories(points);
    rescale();
}

void TStatChart::SetBars(const TChartPoints& points)
{
    m_bars->remove(0, m_bars->count());
    QList<qreal> values;
    for (const TChartPoint& p : points) {
        values.append(p.value.toDouble());
    }
    // Must precede setCategories, which fills the bars' axis only while the lines' axis is off.
    showAxis(false);
    setCategories(points);
    m_bars->append(values);
    rescale();
}

// Keeps the full label list for both views, then hands it to the axis in use. The bars' axis takes
// all labels at once; the lines' axis gets a thinned set from fitLabels.
void TStatChart::setCategories(const TChartPoints& points)
{
    m_labels.clear();
    for (const TChartPoint& p : points) {
        m_labels.append(p.label);
    }
    const int angle = m_labels.size() > UprightLabels ? -90 : 0;
    m_axisX->setLabelsAngle(angle);
    m_axisLine->setLabelsAngle(angle);
    m_axisX->clear();
    if (!m_lineLabels) {
        m_axisX->append(m_labels);
        return;
    }
    // Half a step is left free at both ends, so 5 points at 0 to 4 run on an axis from -0.5 to
    // 4.5. With no labels the upper end is held at 0.5, which keeps the range from collapsing.
    m_axisLine->setRange(-0.5, std::max(double(m_labels.size()) - 0.5, 0.5));
    // No real step is 0, so fitLabels cannot take its early return and relabels the axis even if
    // the step comes out as before.
    m_labelStep = 0;
    fitLabels();
}

// Finds the smallest step at which the kept labels fit, and returns at least 1. For 30 upright
// labels 14 high on a length of 500, step 1 leaves 500 / 31 - 12, about 4, which is too little;
// step 2 keeps 15 labels and leaves 500 / 16 - 12, about 19, so the result is 2.
int TStatChart::labelStep(double length) const
{
    const int count = int(m_labels.size());
    if (count < 2 || length <= 0) {
        return 1;
    }
    const QFontMetricsF metrics(m_axisX->labelsFont());
    // Upright labels need their line height, level ones their width.
    double need = metrics.height();
    if (count <= UprightLabels) {
        need = 0;
        for (const QString& label : m_labels) {
            need = std::max(need, metrics.horizontalAdvance(label));
        }
    }
    // The axis shares its length evenly among the labels it holds and cuts a label down to its
    // share less a margin on each side.
    constexpr double Margin = 6;
    for (int step = 1; step < count; ++step) {
        // Division rounded up, the number of labels keepsLabel lets through: 8 labels with step 3
        // give 3.
        const int shown = (count + step - 1) / step;
        if (length / (shown + 1) - 2 * Margin >= need) {
            return step;
        }
    }
    // Nothing fits, so only the last label is kept.
    return count;
}

// Runs from setCategories and, queued, after a change of the plot area. Queuing keeps it out of
// the layout pass that sent the signal.
void TStatChart::fitLabels()
{
    if (!m_lineLabels) {
        return;
    }
    const int step = labelStep(chart()->plotArea().width());
    // New labels can alter the plot area and bring this method back; an unchanged step ends that
    // cycle.
    if (step == m_labelStep) {
        return;
    }
    // Stored before ShownLabels is called, which reads it.
    m_labelStep = step;
    for (const QString& label : m_axisLine->categoriesLabels()) {
        m_axisLine->remove(label);
    }
    // Each label owns the stretch back to the one before it; the axis takes distinct labels only.
    const QStringList shown = ShownLabels();
    m_axisLine->setStartValue(-0.5);
    QStringList taken;
    for (int i = 0; i < shown.size(); ++i) {
        // A dropped label adds no stretch, so the next kept one reaches back over the gap.
        if (shown[i].isEmpty()) {
            continue;
        }
        QString label = shown[i];
        // Zero-width spaces make a repeated label distinct without a visible change: a second "A"
        // gets one, a third gets two.
        while (taken.contains(label)) {
            label += QChar(0x200B);
        }
        taken.append(label);
        m_axisLine->append(label, i);
    }
}

// Fits the vertical axis to the values of all lines and bars together. The padding is 12 percent
// of the span but at least 1, so equal values still get a range: 7 and 7 give 6 to 8 before
// rounding.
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
        // Bars grow from 0, so 0 counts as a value. Bars of 10 and 40 span 0 to 40, are padded by
        // 4.8 and give 0 to 44.8 before rounding.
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
    // Moves the ends to round numbers, so it must follow setRange.
    m_axisY->applyNiceNumbers();
}

// The colour is remembered because ClearBackgroundImage and the tilted view need it later. Lines
// after the first keep their own colour and take only the width.
void TStatChart::ApplySettings(int lineWidth, const QColor& background, const QColor& firstLine)
{
    m_background = background;
    // The plain brush set below replaces any picture.
    m_hasImage = false;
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

// The picture becomes a texture brush, and paint3D recognises it by that pattern.
void TStatChart::SetBackgroundImage(const QImage& image)
{
    chart()->setPlotAreaBackgroundBrush(QBrush(image));
    chart()->setPlotAreaBackgroundVisible(true);
    m_hasImage = true;
    viewport()->update();
}

void TStatChart::ClearBackgroundImage()
{
    chart()->setPlotAreaBackgroundBrush(m_background);
    m_hasImage = false;
    viewport()->update();
}

void TStatChart::Set3D(bool on)
{
    m_3d = on;
    viewport()->update();
}

// The flat view is left to Qt Charts. The tilted one skips the scene and paints straight on the
// viewport, which is why setters that affect it ask the viewport for an update.
void TStatChart::paintEvent(QPaintEvent* event)
{
    if (!m_3d) {
        QChartView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    paint3D(painter, viewport()->rect());
}

// Paints from back to front: background, walls and grid, then bars, then ribbons, so later parts
// cover earlier ones. Values, range and tick count come from the flat chart's series and vertical
// axis, so both views share one scale.
void TStatChart::paint3D(QPainter& painter, const QRect& area)
{
    // Depth of the tilt: the back of a bar or ribbon lies this far right and up.
    constexpr int Depth = 14;
    painter.fillRect(area,
                     chart()->plotAreaBackgroundBrush().style() == Qt::TexturePattern
                         ? chart()->plotAreaBackgroundBrush()
                         : QBrush(m_background));
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const QRect titleRect(area.left(), area.top() + 6, area.width(), 24);
    painter.drawText(titleRect, Qt::AlignCenter, m_caption.trimmed());
    painter.setFont(font());

    // Leaves room for value labels on the left, the title and the depth on top, the depth on the
    // right and category labels below. An area of 400 by 300 leaves a plot of 306 by 202.
    const QRect plot = area.adjusted(56, 40 + Depth, -(24 + Depth), -44);
    if (plot.width() < 20 || plot.height() < 20) {
        return;
    }
    const double low = m_axisY->min();
    const double high = m_axisY->max();
    // Maps the low end of the axis to the bottom edge and larger values upward; the tiny minimum
    // span prevents a division by zero.
    const auto yOf = [&](double v) {
        return plot.bottom() - (v - low) / std::max(high - low, 1e-9) * plot.height();
    };
    const QPointF back(Depth, -Depth);

    // Back wall, floor and the grid of the vertical axis.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter.drawRect(QRectF(plot).translated(back));
    painter.drawPolygon(QPolygonF{QPointF(plot.bottomLeft()),
                                  QPointF(plot.bottomRight()),
                                  QPointF(plot.bottomRight()) + back,
                                  QPointF(plot.bottomLeft()) + back});
    painter.drawPolygon(QPolygonF{QPointF(plot.topLeft()) + back,
                                  QPointF(plot.bottomLeft()) + back,
                                  QPointF(plot.bottomLeft()),
                                  QPointF(plot.topLeft())});
    // At least two ticks, since the spacing divides by ticks - 1. A range of 0 to 40 with 5 ticks
    // marks 0, 10, 20, 30 and 40.
    const int ticks = std::max(m_axisY->tickCount(), 2);
    for (int i = 0; i < ticks; ++i) {
        const double v = low + (high - low) * i / (ticks - 1);
        const double y = yOf(v);
        if (ValueGrid()) {
            painter.setPen(QColor(0xC8, 0xC8, 0xC8));
            painter.drawLine(QPointF(plot.left(), y) + back, QPointF(plot.right(), y) + back);
        }
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(area.left(), y - 8, 50, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 6));
    }

    const QStringList& labels = m_labels;
    const int n = std::max(int(labels.size()), 1);
    // Worked out afresh, because this plot differs in width from the flat one that m_labelStep
    // belongs to.
    const int step = labelStep(plot.width());
    const double slot = double(plot.width()) / n;
    // Centre of a slot: 3 labels on a width of 300 have slots of 100 and centres at 50, 150 and
    // 250 from the left edge.
    const auto xOf = [&](int i) {
        return plot.left() + slot * (i + 0.5);
    };
    // The base line of the bars, moved to the nearest end of the axis when 0 is out of range.
    const double zero = yOf(std::clamp(0.0, low, high));

    // Bars as boxes: front, top and side faces.
    const QColor barColour = m_bars->color().isValid() ? m_bars->color() : QColor(0x20, 0x9F, 0xDF);
    for (int i = 0; i < m_bars->count() && i < n; ++i) {
        // Bars fill 60 percent of their slot up to 60 pixels: a slot of 50 gives 30, one of 200
        // gives 60.
        const double w = std::min(slot * 0.6, 60.0);
        const double x = xOf(i) - w / 2;
        const double y = yOf(m_bars->at(i));
        // Ordering the two heights keeps the rectangle upright for negative values, which hang
        // below the base line.
        const QRectF front(QPointF(x, std::min(y, zero)), QPointF(x + w, std::max(y, zero)));
        painter.setPen(barColour.darker(160));
        painter.setBrush(barColour.darker(130));
        painter.drawPolygon(
            QPolygonF{front.topRight(), front.topRight() + back, front.bottomRight() + back, front.bottomRight()});
        painter.setBrush(barColour.lighter(130));
        painter.drawPolygon(
            QPolygonF{front.topLeft(), front.topLeft() + back, front.topRight() + back, front.topRight()});
        painter.setBrush(barColour);
        painter.drawRect(front);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 20, front.top() - Depth - 18, w + 40, 16),
                         Qt::AlignCenter,
                         QString::number(m_bars->at(i), 'g', 10));
    }

    // Lines as ribbons running into the depth.
    for (const QLineSeries* line : m_lines) {
        const QList<QPointF> points = line->points();
        if (points.isEmpty()) {
            continue;
        }
        const QColor colour = line->pen().color();
        QList<QPointF> front;
        for (const QPointF& p : points) {
            // Relies on x being the point's index, as SetLinePoints stores it.
            front.append(QPointF(xOf(int(p.x())), yOf(p.y())));
        }
        // One slanted face for each pair of neighbours; a single point gets no ribbon, only its
        // value.
        for (qsizetype i = 0; i + 1 < front.size(); ++i) {
            painter.setPen(QPen(colour.darker(140), 1));
            painter.setBrush(colour.lighter(150));
            painter.drawPolygon(QPolygonF{front[i], front[i + 1], front[i + 1] + back, front[i] + back});
        }
        painter.setPen(QPen(colour, std::max(line->pen().widthF(), 1.0)));
        painter.drawPolyline(QPolygonF(front));
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < front.size(); ++i) {
            painter.drawText(QRectF(front[i].x() - 20, front[i].y() - Depth - 18, 40 + Depth, 16),
                             Qt::AlignCenter,
                             QString::number(points[i].y(), 'g', 10));
        }
    }

    // The categories under the front edge, upright when there are many.
    painter.setPen(Qt::black);
    for (int i = 0; i < labels.size(); ++i) {
        if (!keepsLabel(i, int(labels.size()), step)) {
            continue;
        }
        if (labels.size() > UprightLabels) {
            // Shift and rotation apply to this one label and are undone by the restore.
            painter.save();
            painter.translate(xOf(i) + 5, plot.bottom() + 4);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), labels[i]);
            painter.restore();
        } else {
            painter.drawText(QRectF(xOf(i) - slot / 2, plot.bottom() + 4, slot, 18), Qt::AlignCenter, labels[i]);
        }
    }
}

// The axis holds the setting for both views; paint3D asks ValueGrid before it draws its lines.
void TStatChart::SetValueGrid(bool visible)
{
    m_axisY->setGridLineVisible(visible);
    viewport()->update();
}

bool TStatChart::ValueGrid() const
{
    return m_axisY->isGridLineVisible();
}

// Gives a null pointer for an index outside the lines. The series still belongs to the chart.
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
    return m_labels;
}

// Keeps one entry per point, so a position here is still the point's index. The step is raised to
// 1 because setCategories sets it to 0 for a moment.
QStringList TStatChart::ShownLabels() const
{
    QStringList shown;
    const int count = int(m_labels.size());
    for (int i = 0; i < count; ++i) {
        shown.append(keepsLabel(i, count, std::max(m_labelStep, 1)) ? m_labels[i] : QString());
    }
    return shown;
}

bool TStatChart::SaveBitmap(const QString& fileName, QString* error)
{
    return SavePicture(fileName, "BMP", error);
}

// Grabs the widget as it is drawn now, flat or tilted. QSaveFile writes to a temporary file and
// replaces the target only on commit, so after a failure an existing file keeps its content.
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

// Scales the view's size to the largest that fits the page and starts at the top left corner: a
// view of 800 by 400 on a page of 1000 by 1000 covers 1000 by 500.
void TStatChart::Paint(QPainter& painter, const QRect& page)
{
    QSize size = this->size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    render(&painter, QRectF(page.topLeft(), size), QRect(), Qt::KeepAspectRatio);
}
