// picgen: draws the pictures that Qm418Print ships in data/.
//
//   QT_QPA_PLATFORM=offscreen picgen <data folder> [<form pictures folder>]
//   QT_QPA_PLATFORM=offscreen picgen --icons <icons folder>
//
// Writes Pic/ (caption buttons, title band, logo, command icons with their
// disabled looks, the designer's toolbox icons, the marker of bound fields,
// the check mark pictures of every style and box size, the side bar's small
// images) and DeskImage/Desk1.jpg; with a second folder also the paper forms
// of the sample templates (SampleForms.h), one JPEG file each named after
// its template, for tools/samplegen to put behind the templates' fields.
// With --icons it writes only the program's desktop icon in the sizes the
// package installs. The output is deterministic: no clock, no global random
// source, fixed fonts (WenQuanYi Zen Hei for Chinese, DejaVu Sans for Latin),
// fixed resolution fields in the files. Run tools/make-pictures.sh after a
// change and commit what it writes.
//
// One palette for everything: office blue.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include "SampleForms.h"

#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

// ---- palette --------------------------------------------------------------

const QColor kNavy(0x17, 0x3F, 0x75);      // darkest blue: outlines, glyphs
const QColor kDeep(0x1F, 0x4E, 0x8C);      // deep office blue
const QColor kBlue(0x2E, 0x6D, 0xB4);      // main blue
const QColor kGlyph(0x25, 0x45, 0x6E);     // caption button glyphs
const QColor kRed(0xD9, 0x3A, 0x2B);       // close, cancel, marks
const QColor kRedDark(0x9E, 0x26, 0x18);

QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// ---- output ---------------------------------------------------------------

QString gOut;
int gWritten = 0;

QImage newImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void setResolution(QImage &img)
{
    // 96 dots per inch, written into the files; fixed so that the output does
    // not depend on the machine.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
}

void fail(const QString &what)
{
    QTextStream(stderr) << "picgen: " << what << Qt::endl;
    std::exit(1);
}

// Writes into `folder`, naming the file by `rel` in the listing.
void writeImageIn(const QString &folder, QImage img, const QString &rel, const char *format, int quality = -1)
{
    const QString path = folder + "/" + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    setResolution(img);
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(img))
        fail(QString("cannot write %1: %2").arg(path, writer.errorString()));
    QTextStream(stdout) << rel << "  " << img.width() << "x" << img.height() << "  "
                        << QFileInfo(path).size() << " bytes" << Qt::endl;
    ++gWritten;
}

void writeImage(QImage img, const QString &rel, const char *format, int quality = -1)
{
    writeImageIn(gOut, std::move(img), rel, format, quality);
}

void savePng(const QImage &img, const QString &rel)
{
    writeImage(img.convertToFormat(QImage::Format_ARGB32), rel, "png");
}

void saveJpeg(const QImage &img, const QString &rel, int quality)
{
    writeImage(img.convertToFormat(QImage::Format_RGB32), rel, "jpeg", quality);
}

// ---- fonts ----------------------------------------------------------------

const char *kCjkFamily = "WenQuanYi Zen Hei";
const char *kLatinFamily = "DejaVu Sans";

void requireFonts()
{
    const QStringList families = QFontDatabase::families();
    for (const char *f : {kCjkFamily, kLatinFamily})
        if (!families.contains(QString::fromLatin1(f)))
            fail(QString("font \"%1\" is not installed (fonts-wqy-zenhei, fonts-dejavu-core)")
                     .arg(QString::fromLatin1(f)));
}

QFont makeFont(double pixelSize, bool bold, bool latinFirst)
{
    QFont f;
    if (latinFirst)
        f.setFamilies({QString::fromLatin1(kLatinFamily), QString::fromLatin1(kCjkFamily)});
    else
        f.setFamilies({QString::fromLatin1(kCjkFamily)});
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---- small helpers --------------------------------------------------------

// A deterministic pseudo-random sequence (xorshift32).
struct Rng {
    quint32 s;
    explicit Rng(quint32 seed) : s(seed ? seed : 1u) {}
    quint32 next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double unit() { return (next() & 0xFFFFFF) / double(0x1000000); } // [0, 1)
};

void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

QLinearGradient vgrad(double y0, double y1, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient g(0, y0, 0, y1);
    for (const auto &s : stops)
        g.setColorAt(s.first, s.second);
    return g;
}

// The disabled look of an icon, derived from its enabled drawing: grey, lighter,
// a little transparent, shapes kept readable.
QImage disabledLook(const QImage &src)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            const double l = 0.299 * qRed(px) + 0.587 * qGreen(px) + 0.114 * qBlue(px);
            const int g = qBound(0, int(std::lround(100 + l * 0.56)), 255);
            // a faint blue cast keeps the grey in the palette
            line[x] = qRgba(qBound(0, g - 4, 255), qBound(0, g - 1, 255), qBound(0, g + 3, 255),
                            int(std::lround(a * 0.80)));
        }
    }
    return img;
}

// ---- caption buttons ------------------------------------------------------

const int kBtnW = 30;
const int kBtnH = 22;

enum class Glyph { Min, Max, Restore, Close };

void drawGlyph(QPainter &p, Glyph g, const QColor &ink, const QColor &shadow)
{
    // Everything is laid on whole pixels so the glyphs stay sharp.
    auto paint = [&](const QColor &c, double dy) {
        p.save();
        p.translate(0, dy);
        switch (g) {
        case Glyph::Min:
            p.fillRect(QRectF(10, 13, 10, 2), c);
            break;
        case Glyph::Max: {
            const QRectF r(10, 6, 10, 9);
            p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), c);          // thick top
            p.fillRect(QRectF(r.left(), r.top(), 1, r.height()), c);          // left
            p.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), c);     // right
            p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), c);    // bottom
            break;
        }
        case Glyph::Restore: {
            // back window (only its visible top and right part)
            const QRectF b(12, 5, 8, 7);
            p.fillRect(QRectF(b.left(), b.top(), b.width(), 2), c);
            p.fillRect(QRectF(b.right() - 1, b.top(), 1, b.height()), c);
            p.fillRect(QRectF(b.right() - 3, b.bottom() - 1, 3, 1), c);
            p.fillRect(QRectF(b.left(), b.top(), 1, 3), c);
            // front window
            const QRectF f(9, 8, 8, 8);
            p.fillRect(QRectF(f.left(), f.top(), f.width(), 2), c);
            p.fillRect(QRectF(f.left(), f.top(), 1, f.height()), c);
            p.fillRect(QRectF(f.right() - 1, f.top(), 1, f.height()), c);
            p.fillRect(QRectF(f.left(), f.bottom() - 1, f.width(), 1), c);
            break;
        }
        case Glyph::Close: {
            QPen pen(c, 2.0, Qt::SolidLine, Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(QPointF(11, 6), QPointF(19, 14));
            p.drawLine(QPointF(19, 6), QPointF(11, 14));
            break;
        }
        }
        p.restore();
    };
    paint(shadow, 1);
    paint(ink, 0);
}

QImage captionButton(Glyph g, bool hot)
{
    QImage img = newImage(kBtnW, kBtnH);
    QPainter p(&img);
    begin(p);
    const QRectF r(0.5, 0.5, kBtnW - 1, kBtnH - 1);
    QPainterPath box;
    box.addRoundedRect(r, 3, 3);
    const bool close = (g == Glyph::Close);

    if (!hot) {
        // quiet glass: a faint sheen that shows the button without competing
        // with the title band
        p.fillPath(box, vgrad(0, kBtnH, {{0.0, alpha(Qt::white, 120)},
                                         {0.5, alpha(Qt::white, 60)},
                                         {0.51, alpha(Qt::white, 25)},
                                         {1.0, alpha(Qt::white, 70)}}));
        p.setPen(QPen(alpha(kDeep, 90), 1));
        p.drawPath(box);
        drawGlyph(p, g, kGlyph, alpha(Qt::white, 200));
    } else if (!close) {
        p.fillPath(box, vgrad(0, kBtnH, {{0.0, QColor(0xFB, 0xFD, 0xFF)},
                                         {0.45, QColor(0xDF, 0xEC, 0xFA)},
                                         {0.46, QColor(0xC2, 0xDA, 0xF5)},
                                         {1.0, QColor(0xD8, 0xE8, 0xFA)}}));
        p.setPen(QPen(QColor(0x5F, 0x8F, 0xCB), 1));
        p.drawPath(box);
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
        p.setPen(QPen(alpha(Qt::white, 170), 1));
        p.drawPath(inner);
        drawGlyph(p, g, kNavy, alpha(Qt::white, 230));
    } else {
        p.fillPath(box, vgrad(0, kBtnH, {{0.0, QColor(0xF4, 0x9C, 0x8E)},
                                         {0.45, QColor(0xE2, 0x55, 0x40)},
                                         {0.46, QColor(0xCB, 0x33, 0x1F)},
                                         {1.0, QColor(0xDE, 0x5A, 0x38)}}));
        p.setPen(QPen(kRedDark, 1));
        p.drawPath(box);
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
        p.setPen(QPen(alpha(Qt::white, 90), 1));
        p.drawPath(inner);
        drawGlyph(p, g, Qt::white, alpha(QColor(0x6A, 0x12, 0x08), 170));
    }
    p.end();
    return img;
}

// ---- title band -----------------------------------------------------------

// Stretched over the 55 pixel title bar (and, by the side bar, over a selected
// link): a glossy light band, partly transparent so that the desk shows.
QImage titleBand()
{
    const int w = 64, h = 55;
    QImage img = newImage(w, h);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, w, h),
               vgrad(0, h, {{0.00, QColor(255, 255, 255, 215)},
                            {0.44, QColor(238, 245, 253, 150)},
                            {0.45, QColor(205, 223, 244, 125)},
                            {0.85, QColor(186, 210, 238, 120)},
                            {1.00, QColor(168, 198, 234, 160)}}));
    p.fillRect(QRect(0, 0, w, 1), QColor(255, 255, 255, 235));
    p.fillRect(QRect(0, h - 2, w, 1), QColor(120, 157, 205, 150));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(70, 112, 170, 190));
    p.end();
    return img;
}

// ---- logo -----------------------------------------------------------------

// The emblem: a blue tile with a bill on it (ruled lines, amount boxes, seal).
void drawEmblem(QPainter &p, const QRectF &tile)
{
    p.save();
    // soft drop shadow
    for (int i = 3; i >= 1; --i) {
        QPainterPath sh;
        sh.addRoundedRect(tile.translated(0, 1.5).adjusted(-i * 0.6, -i * 0.3, i * 0.6, i * 0.9), 8 + i, 8 + i);
        p.fillPath(sh, alpha(kNavy, 18));
    }
    QPainterPath body;
    body.addRoundedRect(tile, 8, 8);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0.0, QColor(0x4E, 0x8D, 0xD6));
    g.setColorAt(1.0, QColor(0x1A, 0x4C, 0x8E));
    p.fillPath(body, g);
    p.setPen(QPen(QColor(0x15, 0x3D, 0x72), 1));
    p.drawPath(body);

    // the bill
    const QRectF bill(tile.left() + 8, tile.top() + 9, tile.width() - 16, tile.height() - 17);
    QPainterPath sheet;
    sheet.addRoundedRect(bill, 1.5, 1.5);
    p.fillPath(sheet.translated(1, 1.5), alpha(QColor(0x0B, 0x27, 0x4F), 90));
    p.fillPath(sheet, vgrad(bill.top(), bill.bottom(), {{0, QColor(0xFF, 0xFF, 0xFF)}, {1, QColor(0xEA, 0xF1, 0xFA)}}));
    // header strip of the form
    p.fillRect(QRectF(bill.left(), bill.top(), bill.width(), 3.5), QColor(0xC9, 0x3B, 0x2D));
    // ruled lines
    p.setPen(QPen(QColor(0x8F, 0xB0, 0xD8), 1));
    for (int i = 0; i < 2; ++i) {
        const double y = std::floor(bill.top() + 8 + i * 4.5) + 0.5;
        p.drawLine(QPointF(bill.left() + 2.5, y), QPointF(bill.right() - 9, y));
    }
    // amount boxes
    const double by = std::floor(bill.bottom() - 7) + 0.5;
    p.setPen(QPen(QColor(0x2E, 0x6D, 0xB4), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(std::floor(bill.left() + 2.5) + 0.5 + i * 4, by, 4, 4));
    // seal
    const QPointF seal(bill.right() - 5, bill.top() + 10.5);
    p.setPen(QPen(QColor(0xD9, 0x3A, 0x2B), 1.2));
    p.drawEllipse(seal, 3.2, 3.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x3A, 0x2B));
    p.drawEllipse(seal, 1.1, 1.1);

    // gloss over the upper half of the tile
    QPainterPath gloss;
    const QRectF top(tile.left() + 1, tile.top() + 1, tile.width() - 2, tile.height() * 0.48);
    gloss.addRoundedRect(top, 7, 7);
    p.fillPath(gloss, vgrad(top.top(), top.bottom(), {{0, alpha(Qt::white, 95)}, {1, alpha(Qt::white, 12)}}));
    p.restore();
}

QImage logo()
{
    const int w = 335, h = 55;
    QImage img = newImage(w, h);
    QPainter p(&img);
    begin(p);

    drawEmblem(p, QRectF(9.5, 6.5, 41, 41));

    // program name: "Qm418" in Latin letters, "套打" in Chinese, one line
    const QFont big = makeFont(25, true, true);
    const QString name = QString::fromUtf8("Qm418套打");
    QPainterPath text;
    text.addText(QPointF(61, 29), big, name);
    // a soft white halo keeps the name readable on any desk colour
    p.setPen(QPen(alpha(Qt::white, 150), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.fillPath(text.translated(0, 1), alpha(kNavy, 60));
    p.fillPath(text, vgrad(10, 30, {{0, QColor(0x2F, 0x6F, 0xBA)}, {1, QColor(0x15, 0x3F, 0x77)}}));

    // full title underneath
    const QFont small = makeFont(12, false, false);
    const QString title = QString::fromUtf8("QM418票据设计打印软件");
    p.setFont(small);
    p.setPen(alpha(Qt::white, 170));
    p.drawText(QPointF(63, 46), title);
    p.setPen(QColor(0x33, 0x57, 0x86));
    p.drawText(QPointF(62, 45), title);

    // a thin rule between the two lines, fading out to the right
    const double ruleX = 62, ruleY = 33.5;
    const double ruleEnd = ruleX + QFontMetricsF(big).horizontalAdvance(name) + 40;
    QLinearGradient rule(ruleX, 0, ruleEnd, 0);
    rule.setColorAt(0, alpha(kBlue, 150));
    rule.setColorAt(1, alpha(kBlue, 0));
    p.setPen(QPen(QBrush(rule), 1));
    p.drawLine(QPointF(ruleX, ruleY), QPointF(ruleEnd, ruleY));
    p.end();
    return img;
}

// The program's icon on the desktop: the logo's emblem alone, drawn on a
// 48 x 48 grid scaled to `size`, so that every size is drawn, not resized.
QImage appIcon(int size)
{
    QImage img = newImage(size, size);
    QPainter p(&img);
    begin(p);
    p.scale(size / 48.0, size / 48.0);
    drawEmblem(p, QRectF(3.5, 2.5, 41, 41));
    p.end();
    return img;
}

// ---- command icons (24 x 24) ----------------------------------------------

QImage icon(const std::function<void(QPainter &)> &draw)
{
    QImage img = newImage(24, 24);
    QPainter p(&img);
    begin(p);
    draw(p);
    p.end();
    return img;
}

void drawSave(QPainter &p)
{
    // a floppy disk
    QPainterPath body;
    body.moveTo(3, 2.5);
    body.lineTo(18.5, 2.5);
    body.lineTo(21.5, 5.5);
    body.lineTo(21.5, 20);
    body.quadTo(21.5, 21.5, 20, 21.5);
    body.lineTo(4, 21.5);
    body.quadTo(2.5, 21.5, 2.5, 20);
    body.lineTo(2.5, 4);
    body.quadTo(2.5, 2.5, 4, 2.5);
    body.closeSubpath();
    p.fillPath(body, vgrad(2, 22, {{0, QColor(0x5C, 0x98, 0xDE)}, {1, QColor(0x1F, 0x55, 0x9E)}}));
    p.setPen(QPen(QColor(0x16, 0x40, 0x7A), 1));
    p.drawPath(body);
    // metal shutter with its slot
    const QRectF shutter(6.5, 2.5, 10, 6.5);
    p.fillRect(shutter, vgrad(2, 9, {{0, QColor(0xF2, 0xF5, 0xF8)}, {1, QColor(0xB9, 0xC4, 0xD0)}}));
    p.setPen(QPen(QColor(0x5A, 0x6B, 0x80), 1));
    p.drawRect(shutter);
    p.fillRect(QRectF(13, 3.5, 2, 4), QColor(0x3C, 0x4A, 0x5C));
    // label
    const QRectF label(5.5, 12.5, 13, 9);
    p.fillRect(label, vgrad(12, 22, {{0, QColor(0xFF, 0xFF, 0xFF)}, {1, QColor(0xE4, 0xEC, 0xF6)}}));
    p.setPen(QPen(QColor(0x16, 0x40, 0x7A), 1));
    p.drawRect(label);
    p.setPen(QPen(QColor(0x8F, 0xB0, 0xD8), 1));
    p.drawLine(QPointF(7.5, 15.5), QPointF(16.5, 15.5));
    p.drawLine(QPointF(7.5, 18.5), QPointF(16.5, 18.5));
    // sheen
    p.setPen(QPen(alpha(Qt::white, 110), 1));
    p.drawLine(QPointF(3.5, 4), QPointF(3.5, 20));
}

void drawCancel(QPainter &p)
{
    // a red disc with a white cross
    const QPointF c(12, 12);
    QRadialGradient g(QPointF(10, 8), 13);
    g.setColorAt(0, QColor(0xF7, 0x86, 0x75));
    g.setColorAt(0.6, QColor(0xDA, 0x3D, 0x2B));
    g.setColorAt(1, QColor(0xB0, 0x24, 0x16));
    p.setPen(QPen(kRedDark, 1));
    p.setBrush(g);
    p.drawEllipse(c, 9.5, 9.5);
    // gloss
    QPainterPath gloss;
    gloss.addEllipse(QRectF(6, 3.5, 12, 7));
    p.fillPath(gloss, vgrad(3.5, 10.5, {{0, alpha(Qt::white, 130)}, {1, alpha(Qt::white, 0)}}));
    // cross
    QPen pen(QColor(0x7A, 0x17, 0x0C, 120), 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(8.5, 9), QPointF(15.5, 16));
    p.drawLine(QPointF(15.5, 9), QPointF(8.5, 16));
    pen.setColor(Qt::white);
    p.setPen(pen);
    p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}

void drawPrint(QPainter &p)
{
    // a printer with a sheet going in at the top and one coming out in front
    const QRectF inSheet(6.5, 1.5, 11, 8);
    p.fillRect(inSheet, Qt::white);
    p.setPen(QPen(QColor(0x7A, 0x88, 0x99), 1));
    p.drawRect(inSheet);

    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 8.5, 21, 10), 2, 2);
    p.fillPath(body, vgrad(8, 19, {{0, QColor(0xEE, 0xF3, 0xF9)}, {0.5, QColor(0xC9, 0xD6, 0xE6)}, {1, QColor(0x92, 0xA6, 0xBF)}}));
    p.setPen(QPen(QColor(0x4A, 0x5E, 0x78), 1));
    p.drawPath(body);
    // the blue band of the front panel and its lamp
    p.fillRect(QRectF(2, 14, 20, 2), QColor(0x2E, 0x6D, 0xB4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0xC0, 0x4A));
    p.drawEllipse(QPointF(18.5, 11.5), 1.2, 1.2);

    // the printed sheet
    const QRectF out(5.5, 15.5, 13, 7);
    p.fillRect(out, Qt::white);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x4A, 0x5E, 0x78), 1));
    p.drawRect(out);
    p.setPen(QPen(QColor(0x2E, 0x6D, 0xB4), 1));
    p.drawLine(QPointF(7.5, 18.5), QPointF(16.5, 18.5));
    p.setPen(QPen(QColor(0x8F, 0xB0, 0xD8), 1));
    p.drawLine(QPointF(7.5, 20.5), QPointF(13.5, 20.5));
}

void drawHistory(QPainter &p)
{
    // a clock inside an arrow that turns back (anticlockwise)
    const QPointF c(12, 12);
    const double r = 9.6;                  // radius of the arrow's arc
    const double endDeg = 205;             // where the arrow head sits
    const QRectF arcBox(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPen arc(QBrush(vgrad(2, 22, {{0, QColor(0x4A, 0x8A, 0xD4)}, {1, QColor(0x1A, 0x4B, 0x8C)}})), 2.2,
             Qt::SolidLine, Qt::FlatCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    // Qt angles: 1/16 degree, anticlockwise from three o'clock
    p.drawArc(arcBox, int(-62 * 16), int((endDeg - 14 + 62) * 16));
    // arrow head, pointing along the anticlockwise direction at endDeg
    const double a = qDegreesToRadians(endDeg);
    const QPointF tip(c.x() + r * std::cos(a + 0.30), c.y() - r * std::sin(a + 0.30));
    const QPointF onArc(c.x() + r * std::cos(a - 0.22), c.y() - r * std::sin(a - 0.22));
    const QPointF dir = tip - onArc;
    const double len = std::hypot(dir.x(), dir.y());
    const QPointF u(dir.x() / len, dir.y() / len), nrm(-u.y(), u.x());
    QPainterPath head;
    const QPointF base = tip - u * 5.2;
    head.moveTo(tip);
    head.lineTo(base + nrm * 3.4);
    head.lineTo(base - nrm * 3.4);
    head.closeSubpath();
    p.fillPath(head, QColor(0x1F, 0x52, 0x96));

    // clock face
    QRadialGradient face(QPointF(10.5, 9.5), 9);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0xD6, 0xE5, 0xF5));
    p.setPen(QPen(QColor(0x3A, 0x5F, 0x8E), 1));
    p.setBrush(face);
    p.drawEllipse(c, 6.6, 6.6);
    // hour marks
    p.setPen(QPen(QColor(0x6A, 0x80, 0x9E), 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12, 6.4), QPointF(12, 7.6));
    p.drawLine(QPointF(12, 16.4), QPointF(12, 17.6));
    p.drawLine(QPointF(6.4, 12), QPointF(7.6, 12));
    p.drawLine(QPointF(16.4, 12), QPointF(17.6, 12));
    // hands: minute hand up, hour hand towards ten
    p.setPen(QPen(QColor(0x1C, 0x2E, 0x45), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(12, 7.4));
    p.drawLine(c, QPointF(8.9, 10.2));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, 1.2, 1.2);
}

void drawZero(QPainter &p)
{
    // the reference point: a cross-hair with a ring and the corner of the
    // calibration square
    const QPointF c(12, 12);
    // corner of the square (upper left), as on the calibration page
    p.setPen(QPen(alpha(kDeep, 200), 1));
    p.drawLine(QPointF(12.5, 12.5), QPointF(21.5, 12.5));
    p.drawLine(QPointF(12.5, 12.5), QPointF(12.5, 21.5));
    // hair lines
    QPen hair(QColor(0x1F, 0x4E, 0x8C), 1.2, Qt::SolidLine, Qt::FlatCap);
    p.setPen(hair);
    p.drawLine(QPointF(12, 1), QPointF(12, 7.5));
    p.drawLine(QPointF(12, 16.5), QPointF(12, 23));
    p.drawLine(QPointF(1, 12), QPointF(7.5, 12));
    p.drawLine(QPointF(16.5, 12), QPointF(23, 12));
    // ring
    p.setPen(QPen(QColor(0xD3, 0x32, 0x22), 2.0));
    p.setBrush(alpha(Qt::white, 170));
    p.drawEllipse(c, 6.0, 6.0);
    // inner cross and centre
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12, 8.8), QPointF(12, 15.2));
    p.drawLine(QPointF(8.8, 12), QPointF(15.2, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD3, 0x32, 0x22));
    p.drawEllipse(c, 1.6, 1.6);
}

// ---- marker of bound fields -----------------------------------------------

// Drawn at the upper right corner of a field that is bound to a data object
// (its right edge on the field's right edge, its top on the field's top).
QImage targetMark()
{
    const int n = 10;
    QImage img = newImage(n, n);
    QPainter p(&img);
    begin(p);
    QPainterPath tri;
    tri.moveTo(0.6, 0);
    tri.lineTo(n, 0);
    tri.lineTo(n, n - 0.6);
    tri.closeSubpath();
    QLinearGradient g(QPointF(n, 0), QPointF(n * 0.5, n * 0.5));
    g.setColorAt(0, QColor(0x3F, 0x86, 0xD8));
    g.setColorAt(1, QColor(0x1A, 0x4C, 0x8E));
    p.fillPath(tri, g);
    // a light edge along the diagonal keeps it visible on dark form pictures
    p.setPen(QPen(alpha(Qt::white, 200), 1.0));
    p.drawLine(QPointF(0.9, 0.3), QPointF(n - 0.3, n - 0.9));
    // a white dot: "linked"
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(n - 2.6, 2.6), 1.15, 1.15);
    p.end();
    return img;
}

// ---- check mark pictures --------------------------------------------------

// The tick, in a unit square (0..1), as a filled shape.
QPainterPath tickShape()
{
    QPainterPath t;
    t.moveTo(0.03, 0.53);
    t.lineTo(0.19, 0.37);
    t.lineTo(0.40, 0.57);
    t.lineTo(0.81, 0.07);
    t.lineTo(0.97, 0.23);
    t.lineTo(0.40, 0.91);
    t.closeSubpath();
    return t;
}

// The cross over the square lo..hi (both axes): two bars whose ends are cut
// square to the bar like the tick's; e is how far a bar reaches either side of
// its middle line, measured along an axis (the bar is e * sqrt 2 wide).
QPainterPath crossShape(double lo, double hi, double e)
{
    QPainterPath down;              // upper left to lower right
    down.moveTo(lo + e, lo);
    down.lineTo(hi, hi - e);
    down.lineTo(hi - e, hi);
    down.lineTo(lo, lo + e);
    down.closeSubpath();
    QPainterPath up;                // lower left to upper right
    up.moveTo(hi - e, lo);
    up.lineTo(hi, lo + e);
    up.lineTo(lo + e, hi);
    up.lineTo(lo, hi - e);
    up.closeSubpath();
    return down.united(up);
}

// The marks a check box can show when it is checked (the control's style).
enum CheckStyle { CheckTick = 0, CheckCross = 1, CheckSquare = 2, CheckDot = 3 };

// Side of the square, diameter of the dot: about half the box, with the parity
// of the box so that the shape sits exactly in the middle of it.
int solidMarkSize(int box, double share)
{
    int s = int(std::lround(box * share));
    if ((box - s) % 2 != 0)
        ++s;
    return s;
}

// Draws the mark of a style into a square picture of n pixels. The tick is
// the unit shape scaled by `scale` and moved in by `inset` on both axes (as the
// control's default pictures have always been drawn); the cross, the square
// and the dot are measured on the whole picture, the square on whole pixels.
void drawCheckMark(QPainter &p, int style, int n, double inset, double scale, const QColor &ink)
{
    switch (style) {
    case CheckTick:
        p.save();
        p.translate(inset, inset);
        p.scale(scale, scale);
        p.fillPath(tickShape(), ink);
        p.restore();
        break;
    case CheckCross: {
        // about as wide and heavy as the tick; the ends on whole pixels
        const double lo = std::round(n / 6.0);
        p.fillPath(crossShape(lo, n - lo, n * 0.11), ink);
        break;
    }
    case CheckSquare: {
        const int s = solidMarkSize(n, 0.50);
        const int o = (n - s) / 2;
        p.fillRect(QRect(o, o, s, s), ink);
        break;
    }
    case CheckDot: {
        // round anyway: centred on the middle of the box, any diameter is
        // symmetric
        const double d = n * 0.6;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(n / 2.0, n / 2.0), d / 2, d / 2);
        break;
    }
    }
}

// Screen picture of a checked box, w x w: stretched over the whole box after
// the box has been framed, so the outermost pixel stays transparent and the
// frame shows.
QImage checkScreen(int style, int w, const QColor &ink)
{
    QImage img = newImage(w, w);
    QPainter p(&img);
    begin(p);
    drawCheckMark(p, style, w, 1.5, w - 3.0, ink);
    p.end();
    return img;
}

// Print picture: printed at its own size in printer pixels with its upper left
// corner on the box's upper left corner, on a 600 dots per inch printer. A box
// of w pixels at 96 per inch is w * 600 / 96 printer pixels: 12 -> 75 (3.175 mm),
// 16 -> 100, 20 -> 125.
QImage checkPrint(int style, int n)
{
    QImage img(n, n, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    begin(p);
    drawCheckMark(p, style, n, n * 0.12, n * 0.76, Qt::black);
    p.end();
    return img;
}

// ---- toolbox icons (24 x 24) ----------------------------------------------

// The designer's toolbox: the pointer, and one tool per field control that can
// be placed on a page. The same flat office look as the command icons: white
// paper and boxes with a blue-grey outline, blue for text, red for accents.

const QColor kOutline(0x4A, 0x5E, 0x78);   // frames of boxes and sheets
const QColor kRule(0x8F, 0xB0, 0xD8);      // light ruled lines
const QColor kInk(0x1C, 0x2E, 0x45);       // caret, pointer outline

// Small pixel glyphs, one string per row ('X' = ink), for the few characters
// that must stay sharp at icon size.
void drawPixels(QPainter &p, int x, int y, std::initializer_list<const char *> rows, const QColor &ink)
{
    int dy = 0;
    for (const char *row : rows) {
        for (int dx = 0; row[dx]; ++dx)
            if (row[dx] == 'X')
                p.fillRect(QRect(x + dx, y + dy, 1, 1), ink);
        ++dy;
    }
}

// A white input box, sunken: its frame on whole pixels (r on .5 edges).
void drawInputBox(QPainter &p, const QRectF &r)
{
    p.fillRect(r, vgrad(r.top(), r.bottom(), {{0, QColor(0xFF, 0xFF, 0xFF)}, {1, QColor(0xE9, 0xF0, 0xF8)}}));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setPen(QPen(QColor(0xC3, 0xD0, 0xE0), 1));
    p.drawLine(QPointF(r.left() + 1, r.top() + 1), QPointF(r.right() - 1, r.top() + 1));
}

// A word in an input box: the first `letters` of "abc" in small pixel letters,
// 3 pixels wide with 1 between, 7 high (x, y: the upper left corner).
void drawWord(QPainter &p, int x, int y, int letters, const QColor &ink = kBlue)
{
    static const char *const rows[] = {
        "....X......",
        "....X......",
        "XX..XX...XX",
        "..X.X.X.X..",
        ".XX.X.X.X..",
        "X.X.X.X.X..",
        ".XX.XX...XX",
    };
    const int width = 4 * letters - 1;
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if (rows[dy][dx] == 'X')
                p.fillRect(QRect(x + dx, y + dy, 1, 1), ink);
}

// A line of "text": a one pixel high blue bar from x0 to x1 (both included).
void drawTextBar(QPainter &p, int x0, int x1, int y, const QColor &c = kBlue)
{
    p.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
}

void drawToolCursor(QPainter &p)
{
    // the arrow pointer, drawn pixel by pixel like a mouse pointer: a dark
    // outline ('X') round a light body ('o') that darkens a little downwards
    static const char *const rows[] = {
        "X...........",
        "XX..........",
        "XoX.........",
        "XooX........",
        "XoooX.......",
        "XooooX......",
        "XoooooX.....",
        "XooooooX....",
        "XoooooooX...",
        "XooooooooX..",
        "XoooooooooX.",
        "XooooooXXXXX",
        "XoooXooX....",
        "XooX.XooX...",
        "XoX..XooX...",
        "XX....XooX..",
        "X.....XooX..",
        ".......XooX.",
        ".......XooX.",
        "........XX..",
    };
    const int n = int(std::size(rows));
    const QColor top(0xFF, 0xFF, 0xFF), bottom(0xC4, 0xD4, 0xE8);
    for (int y = 0; y < n; ++y) {
        const double t = double(y) / (n - 1);
        const QColor body(qRound(top.red() + (bottom.red() - top.red()) * t),
                          qRound(top.green() + (bottom.green() - top.green()) * t),
                          qRound(top.blue() + (bottom.blue() - top.blue()) * t));
        for (int x = 0; rows[y][x]; ++x) {
            if (rows[y][x] == 'X')
                p.fillRect(QRect(6 + x, 2 + y, 1, 1), kInk);
            else if (rows[y][x] == 'o')
                p.fillRect(QRect(6 + x, 2 + y, 1, 1), body);
        }
    }
}

void drawToolLabel(QPainter &p)
{
    // a big "A", blue like the program name in the logo, on a short baseline
    const QFont f = makeFont(21, true, true);
    QPainterPath a;
    a.addText(QPointF(0, 0), f, QString::fromLatin1("A"));
    const QRectF b = a.boundingRect();
    // centred across, its foot on pixel row 19
    a.translate(std::round(12 - b.center().x()), std::round(19 - b.bottom()));
    p.fillPath(a.translated(0, 1), alpha(kNavy, 60));
    p.fillPath(a, vgrad(2, 20, {{0, QColor(0x3A, 0x7C, 0xC8)}, {1, QColor(0x15, 0x3F, 0x77)}}));
    const QRectF ink = a.boundingRect();
    p.fillRect(QRect(int(std::floor(ink.left())), 21, int(std::ceil(ink.right()) - std::floor(ink.left())), 1), kRed);
}

void drawToolEdit(QPainter &p)
{
    // a one-line input box with a little text and the I-shaped caret
    drawInputBox(p, QRectF(1.5, 6.5, 21, 11));
    drawWord(p, 4, 8, 3);
    const int x = 18;
    p.fillRect(QRect(x, 9, 1, 6), kInk);
    drawPixels(p, x - 2, 8, {"XX.XX"}, kInk);
    drawPixels(p, x - 2, 15, {"XX.XX"}, kInk);
}

void drawToolMemo(QPainter &p)
{
    // a tall input box with several lines of text and a scroll bar
    drawInputBox(p, QRectF(2.5, 2.5, 19, 19));
    // scroll bar: a light track with a thumb at the top
    p.fillRect(QRect(17, 4, 4, 17), QColor(0xDC, 0xE6, 0xF2));
    p.fillRect(QRect(16, 4, 1, 17), QColor(0xA9, 0xBB, 0xD1));
    p.fillRect(QRect(17, 5, 4, 6), vgrad(5, 11, {{0, QColor(0x7F, 0xA9, 0xDC)}, {1, QColor(0x3F, 0x78, 0xBE)}}));
    const int ends[] = {14, 12, 14, 9, 13};
    for (int i = 0; i < 5; ++i)
        drawTextBar(p, 5, ends[i], 6 + 3 * i);
}

void drawToolCombo(QPainter &p)
{
    // a one-line input box with the drop-down button at its right end
    drawInputBox(p, QRectF(1.5, 6.5, 21, 11));
    drawWord(p, 4, 8, 2);
    const QRectF button(15, 7, 7, 10);
    p.fillRect(button, vgrad(7, 17, {{0, QColor(0x6A, 0xA0, 0xE0)}, {1, QColor(0x23, 0x5A, 0xA3)}}));
    p.fillRect(QRect(14, 7, 1, 10), kOutline);
    p.fillRect(QRect(15, 7, 7, 1), alpha(Qt::white, 110));
    drawPixels(p, 16, 11, {"XXXXX", ".XXX.", "..X.."}, Qt::white);
}

// A calendar leaf with one character on it (year, month or day).
void drawCalendarLeaf(QPainter &p, const QString &ch)
{
    const QRectF sheet(3.5, 3.5, 17, 17);
    // the leaves underneath
    p.setPen(QPen(QColor(0xA9, 0xBB, 0xD1), 1));
    p.drawLine(QPointF(4.5, 21.5), QPointF(19.5, 21.5));
    p.setPen(QPen(QColor(0xC9, 0xD6, 0xE6), 1));
    p.drawLine(QPointF(5.5, 22.5), QPointF(18.5, 22.5));
    // the leaf
    p.fillRect(sheet, vgrad(3, 21, {{0, Qt::white}, {1, QColor(0xE9, 0xF0, 0xF8)}}));
    // the red head with the binding
    p.fillRect(QRectF(4, 4, 16, 4), vgrad(4, 8, {{0, QColor(0xEE, 0x6A, 0x58)}, {1, QColor(0xC4, 0x30, 0x20)}}));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sheet);
    for (const int x : {7, 15}) {
        p.fillRect(QRect(x, 1, 2, 5), QColor(0x5A, 0x6B, 0x80));
        p.fillRect(QRect(x, 1, 1, 4), QColor(0xB9, 0xC4, 0xD0));
    }
    // the character: the font's sharp 12 pixel drawing (no smoothing; the
    // smoothed outline is grey and blurred at this size), centred by its ink
    // in the white part (pixels 4..19 across, 8..19 down)
    QFont f = makeFont(12, false, false);
    f.setStyleStrategy(QFont::NoAntialias);
    QImage glyph = newImage(32, 32);
    {
        QPainter g(&glyph);
        g.setFont(f);
        g.setPen(kNavy);
        g.drawText(QPointF(8, 22), ch);
    }
    int x0 = 32, y0 = 32, x1 = -1, y1 = -1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(glyph.pixel(x, y)) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        fail("the calendar character draws nothing");
    const QRect ink(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    const int atX = 4 + (16 - ink.width()) / 2;
    const int atY = 8 + (12 - ink.height()) / 2;
    p.drawImage(QPoint(atX, atY), glyph, ink);
}

void drawToolYear(QPainter &p) { drawCalendarLeaf(p, QString::fromUtf8("年")); }
void drawToolMonth(QPainter &p) { drawCalendarLeaf(p, QString::fromUtf8("月")); }
void drawToolDay(QPainter &p) { drawCalendarLeaf(p, QString::fromUtf8("日")); }

void drawToolImage(QPainter &p)
{
    // a framed picture: sky, sun and two hills
    const QRectF frame(1.5, 3.5, 21, 17);
    p.fillRect(frame, Qt::white);
    const QRectF view(3, 5, 18, 14);
    p.save();
    p.setClipRect(view);
    p.fillRect(view, vgrad(5, 19, {{0, QColor(0x8F, 0xC0, 0xEE)}, {1, QColor(0xE2, 0xEF, 0xFB)}}));
    // sun
    QRadialGradient sun(QPointF(15.6, 8.4), 3.2);
    sun.setColorAt(0, QColor(0xFF, 0xE4, 0x7A));
    sun.setColorAt(1, QColor(0xF2, 0xA5, 0x1E));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(16, 9), 2.5, 2.5);
    // the far hill, then the near one
    QPainterPath far;
    far.moveTo(8, 19);
    far.lineTo(14.5, 11.5);
    far.lineTo(22, 19);
    far.closeSubpath();
    p.fillPath(far, vgrad(11, 19, {{0, QColor(0x6F, 0xA8, 0x7A)}, {1, QColor(0x3E, 0x7F, 0x4C)}}));
    QPainterPath near;
    near.moveTo(2, 19);
    near.lineTo(8.5, 10.5);
    near.lineTo(16, 19);
    near.closeSubpath();
    p.fillPath(near, vgrad(10, 19, {{0, QColor(0x5C, 0xB8, 0x5E)}, {1, QColor(0x2A, 0x7A, 0x36)}}));
    p.restore();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setPen(QPen(QColor(0xC3, 0xD0, 0xE0), 1));
    p.drawRect(QRectF(2.5, 4.5, 19, 15));
}

void drawToolCurEdit(QPainter &p)
{
    // an amount: the yuan sign, then digits in the boxes of a form
    drawPixels(p, 1, 8,
               {"X...X",
                "X...X",
                ".X.X.",
                "..X..",
                "XXXXX",
                "..X..",
                "XXXXX",
                "..X..",
                "..X.."},
               kRed);
    const QRectF row(8.5, 6.5, 14, 12);
    p.fillRect(row, vgrad(6, 19, {{0, Qt::white}, {1, QColor(0xE9, 0xF0, 0xF8)}}));
    p.setPen(QPen(kBlue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(row);
    p.drawLine(QPointF(15.5, 6.5), QPointF(15.5, 18.5));
    drawPixels(p, 10, 8,
               {"..X.",
                ".XX.",
                "..X.",
                "..X.",
                "..X.",
                "..X.",
                "..X.",
                "..X.",
                ".XXX"},
               kNavy);
    drawPixels(p, 17, 8,
               {".XX.",
                "X..X",
                "X..X",
                "X..X",
                ".XX.",
                "X..X",
                "X..X",
                "X..X",
                ".XX."},
               kNavy);
}

void drawToolCheck(QPainter &p)
{
    // a small box with a tick in it
    const QRectF box(5.5, 5.5, 13, 13);
    drawInputBox(p, box);
    p.save();
    p.translate(7.5, 7.5);
    p.scale(9.0, 9.0);
    p.fillPath(tickShape(), kDeep);
    p.restore();
}

void drawToolBarcode(QPainter &p)
{
    // black bars of one and two pixels on a white label, digits below; the
    // widths alternate bar and space
    drawInputBox(p, QRectF(1.5, 3.5, 21, 17));
    const int widths[] = {1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1};
    int x = 5;
    for (int i = 0; i < int(std::size(widths)); ++i) {
        if (i % 2 == 0)
            p.fillRect(QRect(x, 6, widths[i], 10), kInk);
        x += widths[i];
    }
    drawTextBar(p, 5, 18, 18, kInk);
}

// ---- side bar images (16 x 16) ----------------------------------------------

// The small images of the library side bar: the recent prints group, a kind,
// the fixed kind and a template. Drawn on whole pixels so they stay sharp at
// their one size.

QImage small(const std::function<void(QPainter &)> &draw)
{
    QImage img = newImage(16, 16);
    QPainter p(&img);
    begin(p);
    draw(p);
    p.end();
    return img;
}

// A folder in the palette's light blue: the tab at the back, the front flap
// a little lighter.
void drawFolder(QPainter &p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.fillPath(back, vgrad(3, 14, {{0, QColor(0x7F, 0xAE, 0xE2)}, {1, QColor(0x3F, 0x78, 0xBE)}}));
    p.setPen(QPen(kDeep, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    // a sheet peeping out
    p.fillRect(QRectF(3, 6, 10, 3), Qt::white);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(2.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    p.fillPath(front, vgrad(7, 14, {{0, QColor(0xB6, 0xD3, 0xF3)}, {1, QColor(0x6A, 0x9E, 0xDA)}}));
    p.setPen(QPen(kDeep, 1));
    p.drawPath(front);
    p.setPen(QPen(alpha(Qt::white, 150), 1));
    p.drawLine(QPointF(3.5, 8.5), QPointF(14.0, 8.5));
}

void drawSideKind(QPainter &p) { drawFolder(p); }

void drawSideFixedKind(QPainter &p)
{
    // the folder with a gold star: the kind that holds the favourites
    drawFolder(p);
    QPainterPath star;
    const QPointF c(11.0, 5.6);
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? 5.0 : 2.1;
        const double a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, vgrad(0.5, 10, {{0, QColor(0xFF, 0xE0, 0x6A)}, {1, QColor(0xF0, 0x9A, 0x12)}}));
    p.setPen(QPen(QColor(0xA8, 0x5E, 0x08), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);
}

void drawSideTemplate(QPainter &p)
{
    // a form: a sheet with a turned-down corner, the red strip of its title,
    // ruled lines and a row of amount boxes
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.fillPath(sheet, vgrad(1, 15, {{0, Qt::white}, {1, QColor(0xE6, 0xEE, 0xF8)}}));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(10.5, 1.5);
    corner.lineTo(10.5, 4.5);
    corner.lineTo(13.5, 4.5);
    p.fillPath(corner, QColor(0xC9, 0xD6, 0xE6));
    p.drawPath(corner);
    p.fillRect(QRect(4, 3, 5, 2), kRed);
    drawTextBar(p, 4, 11, 7, kRule);
    drawTextBar(p, 4, 11, 9, kRule);
    p.setPen(QPen(kBlue, 1));
    p.drawRect(QRectF(4.5, 11.5, 7, 2));
    p.drawLine(QPointF(6.5, 11.5), QPointF(6.5, 13.5));
    p.drawLine(QPointF(8.5, 11.5), QPointF(8.5, 13.5));
}

void drawSideRecent(QPainter &p)
{
    // a small printer with a clock in front: what was printed lately
    const QRectF sheet(4.5, 1.5, 7, 4);
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(QColor(0x7A, 0x88, 0x99), 1));
    p.drawRect(sheet);
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    p.fillPath(body, vgrad(5, 12, {{0, QColor(0xEE, 0xF3, 0xF9)}, {1, QColor(0x9A, 0xAD, 0xC5)}}));
    p.setPen(QPen(QColor(0x4A, 0x5E, 0x78), 1));
    p.drawPath(body);
    p.fillRect(QRect(2, 8, 12, 1), kBlue);
    // the clock
    const QPointF c(10.5, 11.5);
    p.setPen(QPen(kDeep, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4.0, 4.0);
    p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(10.5, 8.7));
    p.drawLine(c, QPointF(12.5, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, 0.8, 0.8);
}

// ---- sample forms ---------------------------------------------------------
// The paper forms of the sample templates, as scanned pictures of them: white
// paper, the form's lines and words in its ink. Generic forms: no real bank
// or company.

const double kFormDpi = 150;

double formPx(double mm)
{
    return mm * kFormDpi / 25.4;
}

QRectF formRect(const QRectF &mm)
{
    return QRectF(formPx(mm.x()), formPx(mm.y()), formPx(mm.width()), formPx(mm.height()));
}

// A light wash with fine waves, as cheques carry against copying.
void drawSecurityTint(QPainter &p, const QRectF &r, const QColor &ink)
{
    p.save();
    p.setClipRect(r);
    p.fillRect(r, alpha(ink, 16));
    p.setPen(QPen(alpha(ink, 34), formPx(0.12)));
    const int waves = 26;
    for (int i = 0; i < waves; ++i) {
        QPainterPath wave;
        const double base = r.top() + r.height() * (i + 0.5) / waves;
        for (double x = 0; x <= r.width(); x += formPx(0.5)) {
            const QPointF point(r.left() + x, base + formPx(1.4) * std::sin(x / formPx(5) + i * 0.9));
            if (x == 0)
                wave.moveTo(point);
            else
                wave.lineTo(point);
        }
        p.drawPath(wave);
    }
    p.restore();
}

void drawFormWords(QPainter &p, const samples::Print &item, const QColor &ink)
{
    const bool title = item.style & samples::Title;
    const double sizeMM = title ? 6.2 : (item.style & samples::Small) ? 2.7 : 3.3;
    const bool latin = !item.words.isEmpty() && item.words.at(0).unicode() < 0x80;
    p.setFont(makeFont(formPx(sizeMM), title, latin));
    p.setPen(ink);
    const QRectF r = formRect(item.rect);
    if (item.style & samples::Vertical) {
        // top to bottom, one character under the other, spread evenly
        const qsizetype count = item.words.size();
        const double step = r.height() / count;
        for (qsizetype i = 0; i < count; ++i)
            p.drawText(QRectF(r.left(), r.top() + i * step, r.width(), step), Qt::AlignCenter, item.words.mid(i, 1));
        return;
    }
    if (item.style & samples::Centre)
        p.drawText(r, Qt::AlignCenter, item.words);
    else
        p.drawText(r.adjusted(formPx(1), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.words);
}

void drawFormLines(QPainter &p, const samples::Print &item, const QColor &ink)
{
    const QRectF r = formRect(item.rect);
    QPen pen(ink, formPx(0.25));
    if (item.style & samples::Dashed)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (item.style & samples::Frame)
        p.drawRect(r);
    if (item.style & samples::Line)
        p.drawLine(r.topLeft(), r.bottomRight());
    if (item.style & samples::Underline)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

QImage formPicture(const samples::Form &form)
{
    QImage img(qRound(formPx(form.size.width())), qRound(formPx(form.size.height())), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    begin(p);
    // washes first, so that lines and words lie on them
    for (const samples::Print &item : form.prints)
        if (item.style & samples::Tint)
            drawSecurityTint(p, formRect(item.rect), form.ink);
    for (const samples::Print &item : form.prints) {
        drawFormLines(p, item, form.ink);
        if (!item.words.isEmpty())
            drawFormWords(p, item, form.ink);
    }
    p.end();
    return img;
}

void saveFormPictures(const QString &folder)
{
    if (!QDir().mkpath(folder))
        fail("cannot create the output folder " + folder);
    for (const samples::Form &form : samples::sampleForms()) {
        // the template stretches the picture over the paper: its resolution
        // field plays no part
        writeImageIn(folder, formPicture(form), form.file + ".jpg", "jpeg", 85);
    }
}

// ---- desk picture ---------------------------------------------------------

QImage desk()
{
    const int w = 1600, h = 1000;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    begin(p);

    // calm steel blue, deeper at the upper left (behind the side bar), lighter
    // towards the lower right where the page lies
    QLinearGradient base(0, 0, w * 0.80, h * 1.10);
    base.setColorAt(0.00, QColor(0x86, 0xA8, 0xD2));
    base.setColorAt(0.35, QColor(0xA9, 0xC3, 0xE3));
    base.setColorAt(0.75, QColor(0xC8, 0xD8, 0xEC));
    base.setColorAt(1.00, QColor(0xD9, 0xE5, 0xF2));
    p.fillRect(img.rect(), base);

    // the left edge a little deeper still
    QLinearGradient left(0, 0, w * 0.22, 0);
    left.setColorAt(0.0, QColor(0x1A, 0x45, 0x80, 46));
    left.setColorAt(1.0, QColor(0x1A, 0x45, 0x80, 0));
    p.fillRect(img.rect(), left);

    // a broad soft light from the upper middle
    QRadialGradient glow(QPointF(w * 0.58, -h * 0.20), w * 0.80);
    glow.setColorAt(0.0, QColor(255, 255, 255, 90));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);

    // long soft sweeps of light across the lower half
    struct Sweep { double y0, y1, y2, width; int a; };
    const Sweep sweeps[] = {
        {0.80, 0.52, 0.66, 170, 30},
        {0.95, 0.66, 0.78, 110, 26},
        {1.08, 0.80, 0.60, 240, 20},
        {0.70, 0.60, 0.95, 70, 22},
    };
    // The sweeps are built up as a white mask first and tinted once: many
    // faint strokes blended straight onto the picture would shift its hue
    // through 8-bit rounding.
    QImage light(w, h, QImage::Format_ARGB32_Premultiplied);
    light.fill(Qt::transparent);
    {
        QPainter q(&light);
        begin(q);
        for (const Sweep &s : sweeps) {
            QPainterPath path;
            path.moveTo(-100, h * s.y0);
            path.cubicTo(w * 0.30, h * s.y1, w * 0.65, h * s.y1 + 60, w + 100, h * s.y2);
            for (int k = 8; k >= 1; --k) {
                q.setPen(QPen(QColor(255, 255, 255, s.a / 3), s.width * k / 8.0, Qt::SolidLine, Qt::RoundCap));
                q.drawPath(path);
            }
            q.setPen(QPen(QColor(255, 255, 255, 90), 1.3));
            q.drawPath(path);
        }
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        q.fillRect(light.rect(), QColor(240, 247, 255));
    }
    p.drawImage(0, 0, light);

    // a fine, paper-like grain (it also keeps the gradients free of banding);
    // not periodic, so it stays calm when the picture is stretched
    p.end();
    Rng rng(418u);
    double grain[1600];
    for (int x = 0; x < w; ++x)
        grain[x] = (rng.unit() - 0.5) * 1.4;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double d = grain[x] + (rng.unit() - 0.5) * 2.2;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, int(std::lround(qRed(c) + d)), 255),
                           qBound(0, int(std::lround(qGreen(c) + d)), 255),
                           qBound(0, int(std::lround(qBlue(c) + d)), 255));
        }
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--icons") {
        // The desktop's icon theme layout: <size>x<size>/apps/qm418print.png.
        gOut = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            savePng(appIcon(size), QString("%1x%1/apps/qm418print.png").arg(size));
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: QT_QPA_PLATFORM=offscreen picgen <data folder> [<form pictures folder>]\n"
                             "       QT_QPA_PLATFORM=offscreen picgen --icons <icons folder>\n");
        return 2;
    }
    gOut = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(gOut + "/Pic") || !QDir().mkpath(gOut + "/DeskImage"))
        fail("cannot create the output folders under " + gOut);
    requireFonts();

    // window caption buttons: normal and hot
    savePng(captionButton(Glyph::Min, false), "Pic/Min1.png");
    savePng(captionButton(Glyph::Min, true), "Pic/Min2.png");
    savePng(captionButton(Glyph::Max, false), "Pic/Max1.png");
    savePng(captionButton(Glyph::Max, true), "Pic/Max2.png");
    savePng(captionButton(Glyph::Restore, false), "Pic/Res1.png");
    savePng(captionButton(Glyph::Restore, true), "Pic/Res2.png");
    savePng(captionButton(Glyph::Close, false), "Pic/Close1.png");
    savePng(captionButton(Glyph::Close, true), "Pic/Close2.png");

    savePng(titleBand(), "Pic/Title.png");
    savePng(logo(), "Pic/Logo.png");

    // command icons: enabled look and disabled look ("...2.png")
    const struct { const char *name; void (*draw)(QPainter &); } icons[] = {
        {"Save", drawSave}, {"Cancel", drawCancel}, {"Print", drawPrint},
        {"History", drawHistory}, {"Zero", drawZero},
    };
    for (const auto &i : icons) {
        const QImage on = icon(i.draw);
        savePng(on, QString("Pic/%1.png").arg(i.name));
        savePng(disabledLook(on), QString("Pic/%1").arg(i.name) + "2.png");
    }

    // toolbox: the pointer and one tool per field control
    const struct { const char *name; void (*draw)(QPainter &); } tools[] = {
        {"ToolCursor", drawToolCursor}, {"ToolLabel", drawToolLabel},
        {"ToolEdit", drawToolEdit},     {"ToolMemo", drawToolMemo},
        {"ToolCombo", drawToolCombo},   {"ToolYear", drawToolYear},
        {"ToolMonth", drawToolMonth},   {"ToolDay", drawToolDay},
        {"ToolImage", drawToolImage},   {"ToolCurEdit", drawToolCurEdit},
        {"ToolCheck", drawToolCheck},   {"ToolBarcode", drawToolBarcode},
    };
    for (const auto &t : tools)
        savePng(icon(t.draw), QString("Pic/%1.png").arg(t.name));

    savePng(targetMark(), "Pic/Target.png");

    // side bar: recent prints, kind, fixed kind, template
    const struct { const char *name; void (*draw)(QPainter &); } side[] = {
        {"Side0", drawSideRecent}, {"Side1", drawSideKind},
        {"Side2", drawSideFixedKind}, {"Side3", drawSideTemplate},
    };
    for (const auto &s : side)
        savePng(small(s.draw), QString("Pic/%1.png").arg(s.name));

    // check mark: the control's default pictures (tick, 12 pixel box) ...
    savePng(checkScreen(CheckTick, 12, QColor(0x10, 0x10, 0x10)), "Pic/000.png");
    saveJpeg(checkPrint(CheckTick, 75), "Pic/002.jpg", 95);
    // ... and one pair per style and box size: the screen picture at the box's
    // size, the print picture at the box's size on a 600 dpi printer
    for (int style = CheckTick; style <= CheckDot; ++style)
        for (const int w : {12, 16, 20}) {
            savePng(checkScreen(style, w, QColor(0x1A, 0x1A, 0x1A)), QString("Pic/CheckS%1_%2.png").arg(style).arg(w));
            saveJpeg(checkPrint(style, w * 600 / 96), QString("Pic/CheckP%1_%2.jpg").arg(style).arg(w), 95);
        }

    saveJpeg(desk(), "DeskImage/Desk1.jpg", 90);

    if (argc == 3)
        saveFormPictures(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());

    QTextStream(stdout) << gWritten << " pictures written to " << gOut << Qt::endl;
    return 0;
}
