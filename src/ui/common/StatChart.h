#pragma once

// The chart of the statistics windows ("分析图"): one line series for trends and media charts,
// one bar series for histograms and six further line series for windows that draw several
// lines. Every series shows its values at its points; the horizontal axis is the labels of the
// points, the vertical axis is scaled to the values. The 3-D view draws the same series as
// tilted bars and ribbons with depth, in an oblique projection.

#include <QChartView>
#include <QList>

#include "analysis/StatDisplay.h"

class QBarCategoryAxis;
class QCategoryAxis;
class QBarSeries;
class QBarSet;
class QImage;
class QLineSeries;
class QPainter;
class QValueAxis;

class TStatChart : public QChartView
{
    Q_OBJECT

public:
    // Line series in the order of the chart: Series1, Series4, Series3, Series5 ... Series8.
    static constexpr int LineCount = 7;

    explicit TStatChart(QWidget* parent = nullptr);
    ~TStatChart() override;

    // Every series emptied and the axes without labels.
    void Clear();
    void SetCaption(const QString& caption);
    QString Caption() const;
    // Line 0 is Series1. The labels of the points become the categories of the horizontal axis.
    void SetLinePoints(int line, const TChartPoints& points);
    // The histogram, on Series2.
    void SetBars(const TChartPoints& points);

    // Pen width of every line, the background and the colour of the first line.
    void ApplySettings(int lineWidth, const QColor& background, const QColor& firstLine);
    // The tilted 3-D view instead of the flat chart.
    void Set3D(bool on);
    bool Is3D() const
    {
        return m_3d;
    }
    // A picture behind the plot; clearing it brings back the plain background colour.
    void SetBackgroundImage(const QImage& image);
    void ClearBackgroundImage();
    bool HasBackgroundImage() const
    {
        return m_hasImage;
    }
    // Grid lines of the vertical axis.
    void SetValueGrid(bool visible);
    bool ValueGrid() const;

    QLineSeries* Line(int line) const;
    QBarSet* Bars() const;
    QBarSeries* BarSeries() const;
    // The labels of the points, as given.
    QStringList Categories() const;
    // The labels as the horizontal axis draws them: where they would run into each other, only
    // every n-th is drawn, counted back from the last, and the others are empty.
    QStringList ShownLabels() const;

    // The chart as shown, saved as a bitmap picture; false with the reason in error.
    bool SaveBitmap(const QString& fileName, QString* error);
    // The same in another picture format ("PNG").
    bool SavePicture(const QString& fileName, const char* format, QString* error);
    // The chart drawn over the painter's whole page, keeping its proportions.
    void Paint(QPainter& painter, const QRect& page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint3D(QPainter& painter, const QRect& area);
    void setCategories(const TChartPoints& points);
    // Every how many labels one has room along an axis of that length.
    int labelStep(double length) const;
    void fitLabels();
    // The lines' axis or the bars' one.
    void showAxis(bool lines);
    void rescale();

    QList<QLineSeries*> m_lines;
    QBarSeries* m_barSeries = nullptr;
    QBarSet* m_bars = nullptr;
    QBarCategoryAxis* m_axisX = nullptr;
    QCategoryAxis* m_axisLine = nullptr;
    // Whether the lines' axis is the one shown.
    bool m_lineLabels = false;
    QValueAxis* m_axisY = nullptr;
    QStringList m_labels;
    int m_labelStep = 1;
    QString m_caption;
    QColor m_background = Qt::white;
    bool m_3d = false;
    bool m_hasImage = false;
};
