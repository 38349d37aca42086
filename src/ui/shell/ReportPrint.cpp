/*
 * Lays a plain text out in a QTextDocument measured for the printer and paints it sheet by sheet
 * through one QPainter. The painter is opened first because its device decides how the layout
 * measures the font; the printable area then fixes the paging, and the printer's page range
 * narrows the loop.
 */
#include "ui/shell/ReportPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

    QFont reportFont()
    {
        QFont font;
        // Families are tried in this order, so the system's own fixed font serves only where none
        // of the three named ones is installed.
        font.setFamilies({QStringLiteral("SimSun"),
                          QStringLiteral("Noto Sans Mono CJK SC"),
                          QStringLiteral("WenQuanYi Zen Hei Mono"),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        font.setStyleHint(QFont::Monospace);
        font.setPointSizeF(9);
        return font;
    }

} // namespace

bool PrintReportText(const QString& text, QPrinter& printer, QString* error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) {
            *error = QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！");
        }
        return false;
    }
    QTextDocument doc;
    // Laid out at the printer's resolution, so that the point size holds on paper.
    doc.documentLayout()->setPaintDevice(painter.device());
    doc.setDefaultFont(reportFont());
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
    doc.setPlainText(text);
    // Device pixels at the printer's resolution, the unit the layout already uses, so one document
    // page fills one sheet's printable area.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF size(page.width(), page.height());
    doc.setPageSize(size);

    const int pages = std::max(doc.pageCount(), 1);
    int first = 1;
    int last = pages;
    // With 5 pages, a range of 2 to 9 prints 2 to 5, and 7 to 9 prints just page 5. A missing end
    // page means through the last.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::min(printer.fromPage(), pages);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, first, pages);
    }
    for (int p = first; p <= last; ++p) {
        // begin() has already opened the first sheet; asking for a new one before it would put out
        // a blank page.
        if (p > first && !printer.newPage()) {
            break;
        }
        painter.save();
        // Page 3 starts two page heights down the document; the shift brings that strip to the top
        // of the sheet.
        const QRectF clip(0, (p - 1) * size.height(), size.width(), size.height());
        painter.translate(0, -clip.top());
        doc.drawContents(&painter, clip);
        painter.restore();
    }
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) {
        if (error) {
            *error = QStringLiteral("对不起，打印失败！\r\n可能您没有正确安装打印机！");
        }
        return false;
    }
    return true;
}
