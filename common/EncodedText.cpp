/*
 * Converts text to GB18030 bytes and then to base64 in 76-character lines ended by CR LF, and back
 * again. Encoding splits the output of Qt's toBase64. Decoding is a hand loop over a 128-entry
 * table built at compile time: it gathers 6 bits per character and emits a byte each time 8 are
 * held.
 */
#include "common/EncodedText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qm {

namespace {
constexpr int kLineLength = 76;

// Every entry outside the 64 letters is −1, so padding '=' and line breaks are skipped.
struct AlphabetTable {
    qint8 value[128];
    constexpr AlphabetTable()
        : value()
    {
        for (int i = 0; i < 128; ++i)
            value[i] = -1;
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            value[int(alphabet[i])] = qint8(i);
    }
};
constexpr AlphabetTable kAlphabet;

int alphabetValue(char16_t c)
{
    // Characters above 127 are never in the alphabet.
    return c < 128 ? kAlphabet.value[c] : -1;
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
    // Room for a CR LF per full line plus one spare. For 200 characters that is 200 + 4 + 2 = 206.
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
    // Pictures arrive as megabytes of base64: decode straight into the
    // buffer, passing over everything outside the alphabet.
    QByteArray out(encoded.size() * 3 / 4 + 3, Qt::Uninitialized);
    char *write = out.data();
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar ch : encoded) {
        const int value = alphabetValue(ch.unicode());
        if (value < 0)
            continue;
        buffer = (buffer << 6) | quint32(value);
        bits += 6;
        // For example, "TWFu" gives the values 19, 22, 5 and 46, which emit the bytes "Man". Fewer
        // than 8 bits left over at the end are dropped.
        if (bits >= 8) {
            bits -= 8;
            *write++ = char((buffer >> bits) & 0xFF);
        }
    }
    out.truncate(write - out.data());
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
