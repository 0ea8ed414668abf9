/*
 * Renders a PDF's first page to a grey PNG with pdftoppm, then runs the command-line reader chosen
 * by the symbology name. Each non-empty output line is returned as one found text. readerOutput
 * stops the whole test run with qFatal when a reader does not finish within two minutes or
 * crashes, but ignores its exit code.
 */
#include "tests/TestBarcodeReader.h"

#include "tests/TestPdf.h"

#include <QProcess>
#include <QTest>

namespace {

// A reader's output; a reader that finds nothing ends with a status of its
// own, which is no failure here.
QString readerOutput(const QString &program, const QStringList &arguments)
{
    QProcess reader;
    reader.start(program, arguments);
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not run: %s", qPrintable(program), qPrintable(reader.errorString()));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

QStringList ReadBarcodes(const QString &pdf, int dpi, const QString &symbology)
{
    // -singlefile makes pdftoppm write exactly the stem plus ".png" beside the PDF, with no
    // page-number suffix, which the next call relies on.
    const QString stem = pdf + QStringLiteral(".symbols");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return ReadBarcodesInPicture(stem + QStringLiteral(".png"), symbology);
}

QStringList ReadBarcodesInPicture(const QString &picture, const QString &symbology)
{
    QString output;
    if (symbology == QLatin1String("PDF417"))
        output = readerOutput(QStringLiteral("ZXingReader"),
                              {QStringLiteral("-format"), QStringLiteral("PDF417"), QStringLiteral("-bytes"), picture});
    else if (symbology == QLatin1String("Data Matrix"))
        output = readerOutput(QStringLiteral("dmtxread"), {QStringLiteral("-n"), QStringLiteral("-m"),
                                                           QStringLiteral("60000"), picture});
    else
        output = readerOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), picture});
    // SkipEmptyParts drops the part after the final newline, so a reader that prints nothing gives
    // an empty list.
    return output.split(u'\n', Qt::SkipEmptyParts);
}
