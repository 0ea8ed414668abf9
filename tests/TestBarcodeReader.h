#pragma once
// Reading printed barcodes back with real readers from Debian.
#include <QString>
#include <QStringList>

// The texts of the symbols a barcode reader finds on the first page of `pdf`
// rendered at `dpi` (pdftoppm, grey): zbar's zbarimg for the linear
// symbologies and QR Code, zxing-cpp's ZXingReader for PDF417 (zbar has no
// finished PDF417 decoder) and libdmtx's dmtxread for Data Matrix (zbar
// reads none). `symbology` is its name as the barcode field lists it; the
// list is empty when the reader finds nothing.
QStringList ReadBarcodes(const QString &pdf, int dpi, const QString &symbology);
// The same of a picture file (PNG).
QStringList ReadBarcodesInPicture(const QString &picture, const QString &symbology);
