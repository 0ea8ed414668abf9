#include "tests/TestPdf.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

double pointsToMM(double points)
{
    return points * 25.4 / 72;
}

} // namespace

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<PdfWord> PdfWords(const QString &pdf)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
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

QString PdfText(const QString &pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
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
    const QString stem = pdf + QStringLiteral(".page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".pgm"));
}
