#include "common/EncodedText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qm {

namespace {
constexpr int kLineLength = 76;

int alphabetValue(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

QByteArray ToGbkBytes(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromGbkBytes(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QString EncodeBase64Lines(const QByteArray &bytes)
{
    const QByteArray plain = bytes.toBase64();
    QString out;
    out.reserve(plain.size() + plain.size() / kLineLength * 2 + 2);
    for (qsizetype i = 0; i < plain.size(); i += kLineLength) {
        out += QLatin1String(plain.constData() + i, std::min<qsizetype>(kLineLength, plain.size() - i));
        // A full last line also ends with a line break.
        if (i + kLineLength <= plain.size())
            out += QLatin1String("\r\n");
    }
    return out;
}

QByteArray DecodeBase64Lenient(const QString &encoded)
{
    QByteArray out;
    out.reserve(encoded.size() * 3 / 4);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar ch : encoded) {
        const int value = alphabetValue(ch.unicode());
        if (value < 0)
            continue;
        buffer = (buffer << 6) | quint32(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

QString EncodeText(const QString &text)
{
    return EncodeBase64Lines(ToGbkBytes(text));
}

QString DecodeText(const QString &encoded)
{
    return FromGbkBytes(DecodeBase64Lenient(encoded));
}

} // namespace qm
