#pragma once
// Reading printed PDF files back with poppler's tools.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Runs a tool and returns what it wrote; a tool that fails ends the test
// program with its error output.
QString RunTool(const QString &program, const QStringList &arguments);

// A word of the printed text and its box in millimetres from the page's
// top-left corner. Poppler's box runs horizontally along the glyphs'
// advances from the drawing point, so its left edge is where the text was
// put, independent of any glyph's shape.
struct PdfWord {
    QString text;
    QRectF box;
};
// Of one page (counted from 1), or of all pages with `page` 0.
QList<PdfWord> PdfWords(const QString &pdf, int page = 0);
// The box of the first word of `page` whose text is `text`; empty when there
// is none.
QRectF PdfWordBox(const QString &pdf, int page, const QString &text);

// All the text of the file, as pdftotext reads it.
QString PdfText(const QString &pdf);
// The text of one page (counted from 1).
QString PdfPageText(const QString &pdf, int page);
int PdfPageCount(const QString &pdf);

// The first page's size in millimetres, as pdfinfo gives it in points.
QSizeF PdfPageSize(const QString &pdf);

// The first page as pdftoppm renders it at `dpi`, in grey.
QImage RenderedPdf(const QString &pdf, int dpi);
