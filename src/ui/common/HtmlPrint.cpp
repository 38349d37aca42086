#include "ui/common/HtmlPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

    // The CSS pixel: 1/96 inch.
    constexpr double CssDpi = 96.0;
    constexpr double PointsPerInch = 72.0;

} // namespace

bool PrintHtmlDocument(const QTextDocument& document, QPrinter& printer)
{
    const std::unique_ptr<QTextDocument> doc(document.clone());
    // Laid out on a device of 96 dpi rather than on the screen, whose resolution differs from one
    // desktop to the next.
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(CssDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    doc->documentLayout()->setPaintDevice(&device);
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
    const QSizeF page(paper.width() * CssDpi / PointsPerInch, paper.height() * CssDpi / PointsPerInch);
    doc->setPageSize(page);

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const int pages = std::max(doc->pageCount(), 1);
    int first = 1;
    int last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::min(printer.fromPage(), pages);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, first, pages);
    }
    const double scale = printer.logicalDpiX() / CssDpi;
    for (int p = first; p <= last; ++p) {
        if (p > first && !printer.newPage()) {
            break;
        }
        painter.save();
        painter.scale(scale, scale);
        const QRectF clip(0, (p - 1) * page.height(), page.width(), page.height());
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}
