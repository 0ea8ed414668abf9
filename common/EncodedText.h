#pragma once
#include <QByteArray>
#include <QString>

namespace qm {

// Names and values typed by the clerk are kept in the XML files as base64 of
// their GBK bytes (GB18030 here: the same bytes for every GBK character and no
// loss for the others), in lines of 76 characters each ended by CR LF. Lookups
// compare encoded texts, so this exact form matters.
QString EncodeText(const QString &text);
QString DecodeText(const QString &encoded);

// The same line form for raw bytes (pictures kept inline as JPEG file bytes).
QString EncodeBase64Lines(const QByteArray &bytes);
// Skips every character outside the base64 alphabet; never fails.
QByteArray DecodeBase64Lenient(const QString &encoded);

// The GBK/GB18030 bytes of a text and back.
QByteArray ToGbkBytes(const QString &text);
QString FromGbkBytes(const QByteArray &bytes);

} // namespace qm
