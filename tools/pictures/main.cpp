// Draws the pictures of the program store: the splash picture, the two bet-slip pictures of the
// print dialog and the five flags of the team map, as JPEG files into the folder given.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

    // Sizes are in pixels, not points, so text keeps its place in the fixed pixel layouts whatever
    // the screen resolution. If the family is not installed, Qt substitutes another one and the
    // text widths may change.
    QFont font(int pixelSize, bool bold = false)
    {
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        return f;
    }

    // A wave band across the picture: a sine curve at height y down to the bottom.
    QPainterPath wave(double width, double height, double y, double amplitude, double length, double phase)
    {
        // The outline starts at the bottom left corner, follows the curve to the right and closes
        // along the bottom, so filling it colours everything under the wave. One period takes
        // length pixels and phase is in radians.
        QPainterPath path;
        path.moveTo(0, height);
        // A step of 2 ends exactly on the right edge only for an even width; the splash passes
        // 510.
        for (double x = 0; x <= width; x += 2) {
            path.lineTo(x, y + amplitude * std::sin((x / length) * 2 * M_PI + phase));
        }
        path.lineTo(width, height);
        path.closeSubpath();
        return path;
    }

    // Paints a football of radius r around centre, with all its proportions taken from r except
    // the pen widths. It leaves its own pen and brush set on the painter, so the caller must
    // choose new ones before drawing on.
    void drawBall(QPainter& p, QPointF centre, double r)
    {
        // The centre of the gradient sits a third of the radius up and to the left, which makes
        // the light seem to come from there.
        QRadialGradient shade(centre - QPointF(r / 3, r / 3), r * 1.4);
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, QColor(0xd5, 0xdd, 0xe3));
        p.setPen(QPen(QColor(0x23, 0x2f, 0x3a), 2));
        p.setBrush(shade);
        p.drawEllipse(centre, r, r);
        // A pentagon in the middle and five spokes, as a football is drawn.
        QPolygonF pentagon;
        for (int i = 0; i < 5; ++i) {
            // Since y grows downwards, -90 degrees puts the first corner at the top; the others
            // follow in steps of 72 degrees.
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            pentagon << centre + QPointF(std::cos(a), std::sin(a)) * r * 0.38;
        }
        p.setBrush(QColor(0x23, 0x2f, 0x3a));
        p.drawPolygon(pentagon);
        p.setPen(QPen(QColor(0x23, 0x2f, 0x3a), 1.6));
        for (int i = 0; i < 5; ++i) {
            // The angle must match the one used for the pentagon, so that each spoke runs straight
            // out from its corner. It goes from 0.38 r to 0.97 r, stopping just inside the
            // outline: for r = 46, from about 17.5 to 44.6.
            const double a = -M_PI / 2 + i * 2 * M_PI / 5;
            p.drawLine(pentagon[i], centre + QPointF(std::cos(a), std::sin(a)) * r * 0.97);
        }
    }

    // Builds the picture from back to front: sky, three waves, ball, then text. The order matters
    // because each layer covers the ones before it.
    QImage splash()
    {
        const int w = 510;
        const int h = 262;
        QImage img(w, h, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(0x0b, 0x3d, 0x5c));
        sky.setColorAt(1, QColor(0x14, 0x6c, 0x8a));
        // A new QImage has undefined pixels, so this fill has to cover the whole picture before
        // anything else is drawn.
        p.fillRect(img.rect(), sky);

        p.setPen(Qt::NoPen);
        // The first two waves are translucent and let the layers behind them show through; the
        // last one is opaque.
        p.setBrush(QColor(0x1f, 0x8a, 0xa3, 150));
        p.drawPath(wave(w, h, 190, 9, 170, 0.3));
        p.setBrush(QColor(0x2f, 0xa7, 0xb8, 170));
        p.drawPath(wave(w, h, 205, 7, 130, 1.9));
        p.setBrush(QColor(0xe8, 0xf4, 0xf2));
        p.drawPath(wave(w, h, 226, 5, 210, 4.0));

        drawBall(p, QPointF(420, 92), 46);

        p.setPen(Qt::white);
        p.setFont(font(64, true));
        p.drawText(QRectF(36, 34, 260, 84), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("澜途"));
        p.setFont(font(22));
        p.setPen(QColor(0xf2, 0xc9, 0x4c));
        p.drawText(QRectF(172, 64, 80, 40), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("1.7"));
        p.setPen(QColor(0xdc, 0xee, 0xf5));
        p.setFont(font(17));
        p.drawText(QRectF(38, 122, 400, 30),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("胜负彩 14 场 · 投注 · 过滤 · 缩水"));
        p.setFont(font(13));
        // Dark text is needed here because it lies on the pale front wave. That wave swings
        // between y = 221 and 231, so the text box starting at 234 is wholly on it.
        p.setPen(QColor(0x1b, 0x4f, 0x66));
        p.drawText(QRectF(0, 234, w - 16, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("正在启动……"));
        return img;
    }

    // A printed lottery slip: fourteen matches, each with the boxes 3, 1 and 0, some of them marked.
    QImage slip()
    {
        const int w = 240;
        const int h = 400;
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(0xf4, 0xf1, 0xea));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0xc0, 0x39, 0x2b);
        // All contents of the slip are placed inside this rectangle, which spans x from 14 to 226
        // and y from 10 to 390.
        const QRectF paper(14, 10, w - 28, h - 20);
        p.setPen(QPen(QColor(0xcf, 0xc8, 0xb8), 1));
        p.setBrush(QColor(0xff, 0xf8, 0xf4));
        p.drawRect(paper);

        p.setPen(ink);
        p.setFont(font(16, true));
        p.drawText(QRectF(paper.left(), 18, paper.width(), 26), Qt::AlignCenter, QStringLiteral("胜负彩投注单"));
        p.setFont(font(10));
        p.drawText(QRectF(paper.left(), 42, paper.width(), 16), Qt::AlignCenter, QStringLiteral("14 场胜平负"));

        const double top = 66;
        const double row = 21;
        const double boxW = 30;
        const double boxH = 14;
        const double firstBox = 88;
        // The position in this array is also the bit number in marks: bit 0 stands for 3, bit 1
        // for 1 and bit 2 for 0. Reordering it changes the meaning of every mark.
        const char* outcomes[] = {"3", "1", "0"};
        // The marks of a sample bet: one to three outcomes a match.
        const int marks[14] = {1, 2, 4, 3, 1, 5, 2, 1, 4, 7, 1, 2, 4, 1};
        p.setFont(font(11));
        for (int m = 0; m < 14; ++m) {
            // The last row starts at 66 + 13 * 21 = 339 and its boxes end at 353, just above the
            // centred line at the foot. A larger row height would run into it.
            const double y = top + m * row;
            p.setPen(ink);
            p.drawText(QRectF(paper.left() + 8, y, 50, boxH),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1").arg(m + 1, 2, 10, QChar(u'0')));
            for (int k = 0; k < 3; ++k) {
                const QRectF box(firstBox + k * (boxW + 8), y, boxW, boxH);
                // Match 6 has the value 5, binary 101, so its boxes 3 and 0 are filled and box 1
                // stays open; the value 7 fills all three.
                if (marks[m] & (1 << k)) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(0x22, 0x22, 0x22));
                    p.drawRect(box.adjusted(2, 2, -2, -2));
                }
                // The pen was switched off for the filled block and must come back for the
                // outline, and for the digit in an open box.
                p.setPen(ink);
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                if (!(marks[m] & (1 << k))) {
                    p.drawText(box, Qt::AlignCenter, QString::fromLatin1(outcomes[k]));
                }
            }
        }
        // Timing marks along the edge, as a slip reader needs them.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x22, 0x22, 0x22));
        for (int m = 0; m < 14; ++m) {
            // The offset of 3 centres the 8 pixel mark on the 14 pixel box of the same row, so
            // both loops must use the same top and row.
            p.drawRect(QRectF(paper.right() - 12, top + m * row + 3, 8, 8));
        }
        p.setPen(ink);
        p.setFont(font(10));
        p.drawText(
            QRectF(paper.left(), h - 50, paper.width(), 30), Qt::AlignCenter, QStringLiteral("倍数 ☐1 ☐2 ☐5 ☐10"));
        return img;
    }

    // A ticket from a thermal printer: a narrow white strip with the printed bet lines.
    QImage thermalTicket()
    {
        const int w = 240;
        const int h = 400;
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(0xe4, 0xe7, 0xea));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF paper(40, 8, w - 80, h - 16);
        QPainterPath strip;
        strip.moveTo(paper.topLeft());
        // Torn edges top and bottom.
        for (double x = paper.left(); x <= paper.right(); x += 8) {
            strip.lineTo(x + 4, paper.top() + 4);
            strip.lineTo(x + 8, paper.top());
        }
        strip.lineTo(paper.bottomRight());
        // The lower edge is walked from right to left so that the outline keeps going round the
        // strip; starting again at the left would send a line across the paper. The teeth on both
        // edges are 8 wide and cut 4 into the paper.
        for (double x = paper.right(); x >= paper.left(); x -= 8) {
            strip.lineTo(x - 4, paper.bottom() - 4);
            strip.lineTo(x - 8, paper.bottom());
        }
        strip.closeSubpath();
        p.setPen(QPen(QColor(0xc4, 0xc9, 0xce), 1));
        p.setBrush(Qt::white);
        p.drawPath(strip);

        const QColor ink(0x33, 0x33, 0x33);
        p.setPen(ink);
        p.setFont(font(13, true));
        p.drawText(QRectF(paper.left(), 20, paper.width(), 22), Qt::AlignCenter, QStringLiteral("胜负彩"));
        p.setFont(font(9));
        p.drawText(QRectF(paper.left(), 42, paper.width(), 14), Qt::AlignCenter, QStringLiteral("第 2024001 期"));
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawLine(QPointF(paper.left() + 8, 62), QPointF(paper.right() - 8, 62));
        const char* lines[] = {"31013 03110 3101",
                               "31013 03110 3100",
                               "31013 03110 3131",
                               "31013 03111 3101",
                               "31013 03113 3101",
                               "31010 03110 3101",
                               "31010 03110 3100",
                               "31011 03110 3101"};
        // A fixed-width font keeps the digit groups of the lines in straight columns. The helper
        // above has its family built in, so this font is made directly.
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setPixelSize(11);
        p.setFont(mono);
        p.setPen(ink);
        // The bound must equal the number of entries in lines, and the printed total of 8 bets and
        // 16 yuan further down is plain text that has to be changed with them. The last row ends
        // at 70 + 7 * 20 + 16 = 226, above the dashed line at 236.
        for (int i = 0; i < 8; ++i) {
            p.drawText(QRectF(paper.left() + 8, 70 + i * 20, paper.width() - 16, 16),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1) %2").arg(i + 1).arg(QString::fromLatin1(lines[i])));
        }
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawLine(QPointF(paper.left() + 8, 236), QPointF(paper.right() - 8, 236));
        p.setFont(font(9));
        p.drawText(QRectF(paper.left(), 244, paper.width(), 14), Qt::AlignCenter, QStringLiteral("共 8 注  16 元"));
        // A bar code at the foot.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        double x = paper.left() + 14;
        for (int i = 0; x < paper.right() - 14; ++i) {
            // The widths come from the counter alone, so the bars look irregular, carry no data
            // and are the same on each run. The first three are 1, 2.2 and 3.4 wide, with gaps of
            // 1.5, 3 and 2.5 after them. Each step moves x by at least 2.5, so the loop ends.
            const double bar = 1 + (i * 7 % 5) * 0.6;
            p.drawRect(QRectF(x, 300, bar, 40));
            x += bar + 1.5 + (i * 3 % 4) * 0.5;
        }
        return img;
    }

    // Supplies the background, margin and border common to the flags, and leaves the field to the
    // callback. The callback must not be empty and has to keep within the rectangle it gets, since
    // no clipping is set.
    QImage flag(const std::function<void(QPainter&, QRectF)>& draw)
    {
        const int w = 480;
        const int h = 320;
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(0xf3, 0xf4, 0xf6));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF field(30, 25, w - 60, h - 50);
        draw(p, field);
        // The border comes after the callback so that the colours cannot cover it, and pen and
        // brush are set afresh because the callback may have changed them.
        p.setPen(QPen(QColor(0xb8, 0xbe, 0xc6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(field);
        return img;
    }

    // Fills three upright stripes from left to right in the order a, b, c. The last takes the
    // remaining width instead of a computed third, so rounding leaves no gap at the right edge.
    void verticalTricolour(QPainter& p, QRectF r, QColor a, QColor b, QColor c)
    {
        const double third = r.width() / 3;
        p.fillRect(QRectF(r.left(), r.top(), third, r.height()), a);
        p.fillRect(QRectF(r.left() + third, r.top(), third, r.height()), b);
        p.fillRect(QRectF(r.left() + 2 * third, r.top(), r.width() - 2 * third, r.height()), c);
    }

    // The format is named explicitly, so it does not depend on the file extension. A failure is
    // reported and returned rather than ending the program, which lets the caller go on with the
    // other pictures.
    bool save(const QImage& img, const QString& file)
    {
        if (!img.save(file, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
        return true;
    }

} // namespace

int main(int argc, char* argv[])
{
    // This has to happen before the application object is made, as that is when Qt picks its
    // platform. The offscreen platform needs no display; a value already set in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Drawing text needs this object to exist. Its constructor also removes the options Qt itself
    // understands from argc and argv, so the arguments are counted only afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Missing parent folders are made too, and a folder that already exists counts as success.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    const QColor white(0xff, 0xff, 0xff);
    // In the assignments that follow, save stands to the left of && so that it runs even when ok
    // is already false. With the operands swapped, one failed file would skip all the later ones.
    bool ok = save(splash(), out.filePath(QStringLiteral("splash.jpg")));
    ok = save(slip(), out.filePath(QStringLiteral("tzd.jpg"))) && ok;
    ok = save(thermalTicket(), out.filePath(QStringLiteral("tzz.jpg"))) && ok;
    ok = save(flag([&](QPainter& p, QRectF r) {
                  verticalTricolour(p, r, QColor(0x00, 0x92, 0x46), white, QColor(0xce, 0x2b, 0x37));
              }),
              out.filePath(QStringLiteral("italy.jpg"))) &&
         ok;
    ok = save(flag([&](QPainter& p, QRectF r) {
                  verticalTricolour(p, r, QColor(0x00, 0x23, 0x95), white, QColor(0xed, 0x29, 0x39));
              }),
              out.filePath(QStringLiteral("france.jpg"))) &&
         ok;
    ok = save(flag([](QPainter& p, QRectF r) {
                  const double band = r.height() / 3;
                  p.fillRect(QRectF(r.left(), r.top(), r.width(), band), QColor(0, 0, 0));
                  p.fillRect(QRectF(r.left(), r.top() + band, r.width(), band), QColor(0xdd, 0x00, 0x00));
                  p.fillRect(QRectF(r.left(), r.top() + 2 * band, r.width(), r.height() - 2 * band),
                             QColor(0xff, 0xce, 0x00));
              }),
              out.filePath(QStringLiteral("german.jpg"))) &&
         ok;
    ok = save(flag([&](QPainter& p, QRectF r) {
                  p.fillRect(r, white);
                  // Both bars of the cross take their thickness from the height, 270 / 5 = 54, so
                  // they are equally thick although the field is wider than high.
                  const double bar = r.height() / 5;
                  const QColor red(0xce, 0x11, 0x24);
                  p.fillRect(QRectF(r.center().x() - bar / 2, r.top(), bar, r.height()), red);
                  p.fillRect(QRectF(r.left(), r.center().y() - bar / 2, r.width(), bar), red);
              }),
              out.filePath(QStringLiteral("england.jpg"))) &&
         ok;
    ok = save(flag([](QPainter& p, QRectF r) {
                  const QColor red(0xaa, 0x15, 0x1b);
                  // The stripes are in the ratio 1:2:1, here 67.5, 135 and 67.5 of the 270 pixels.
                  const double quarter = r.height() / 4;
                  p.fillRect(QRectF(r.left(), r.top(), r.width(), quarter), red);
                  p.fillRect(QRectF(r.left(), r.top() + quarter, r.width(), 2 * quarter), QColor(0xf1, 0xbf, 0x00));
                  p.fillRect(QRectF(r.left(), r.top() + 3 * quarter, r.width(), r.height() - 3 * quarter), red);
              }),
              out.filePath(QStringLiteral("spain.jpg"))) &&
         ok;
    // One failed picture is enough for exit code 1, though the others may have been written; a
    // wrong argument count gives 2.
    return ok ? 0 : 1;
}
