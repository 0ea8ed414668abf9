/*
 * Reads text, word boxes, page count, page size and a raster image from PDF files by running
 * poppler's command-line tools through RunTool and parsing their output. Lengths given in points
 * are turned into millimetres, and a page number of 0 or less selects every page.
 */
#include "tests/TestPdf.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

double pointsToMM(double points)
{
    // A point is 1/72 inch and an inch is 25.4 mm, so 72 points give 25.4 mm and 595.28 points
    // give about 210 mm.
    return points * 25.4 / 72;
}

QStringList pageRange(int page)
{
    // Without a -f/-l pair the tool reads every page; page 3 gives -f 3 -l 3.
    if (page <= 0)
        return {};
    const QString number = QString::number(page);
    return {QStringLiteral("-f"), number, QStringLiteral("-l"), number};
}

} // namespace

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that is missing, runs past 60 seconds or exits non-zero ends the whole test program.
    // Only standard output is returned, read as UTF-8.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<PdfWord> PdfWords(const QString &pdf, int page)
{
    const QString html =
        RunTool(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-bbox")} + pageRange(page) + QStringList{pdf, QStringLiteral("-")});
    // Matches each word element of pdftotext's -bbox HTML. The captured text is taken as it
    // stands, so any entities in it stay as written.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        const QPointF topLeft(pointsToMM(m.captured(1).toDouble()), pointsToMM(m.captured(2).toDouble()));
        const QPointF bottomRight(pointsToMM(m.captured(3).toDouble()), pointsToMM(m.captured(4).toDouble()));
        words.append(PdfWord{m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

QRectF PdfWordBox(const QString &pdf, int page, const QString &text)
{
    // The words are read afresh on every call. The first exact match in reading order wins, and an
    // empty QRectF stands for no match.
    for (const PdfWord &word : PdfWords(pdf, page))
        if (word.text == text)
            return word.box;
    return QRectF();
}

QString PdfText(const QString &pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

QString PdfPageText(const QString &pdf, int page)
{
    return RunTool(QStringLiteral("pdftotext"), pageRange(page) + QStringList{pdf, QStringLiteral("-")});
}

int PdfPageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // A missing Pages line gives 0, through toInt on the empty capture.
    return pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QSizeF PdfPageSize(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch match = size.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    if (!match.hasMatch())
        qFatal("no page size in %s", qPrintable(pdf));
    return QSizeF(pointsToMM(match.captured(1).toDouble()), pointsToMM(match.captured(2).toDouble()));
}

QImage RenderedPdf(const QString &pdf, int dpi)
{
    // pdftoppm writes next to the PDF. With -singlefile and -gray it names its output as the stem
    // plus .pgm, and that file is loaded back.
    const QString stem = pdf + QStringLiteral(".page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".pgm"));
}
