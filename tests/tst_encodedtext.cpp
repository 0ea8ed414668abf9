/*
 * Tests the text encoding of the description files: text is turned into GBK bytes, then into
 * base64 with a CR LF after every full line of 57 bytes. Decoding skips any character that is not
 * base64 and never fails. The file also checks the form of NewID.
 */
#include "common/EncodedText.h"
#include "common/NewID.h"

#include <QRegularExpression>
#include <QTest>

using namespace qm;

class TestEncodedText : public QObject {
    Q_OBJECT
private slots:
    void knownEncodings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ascii") << QStringLiteral("abc") << QStringLiteral("YWJj");
        QTest::newRow("gbk kind name") << QStringLiteral("常用模板") << QStringLiteral("s6PTw8SjsOU=");
        QTest::newRow("default field") << QStringLiteral("默认字段") << QStringLiteral("xKzIz9fWts4=");
        // 57 bytes make exactly one full line, which also ends with CR LF.
        QTest::newRow("57 bytes") << QString(57, u'a')
                                  << QString(QByteArray(57, 'a').toBase64()) + QStringLiteral("\r\n");
        // The 58th byte starts a second line, "YQ==", and this last partial line has no CR LF.
        QTest::newRow("58 bytes") << QString(58, u'a')
                                  << QString(QByteArray(57, 'a').toBase64()) + QStringLiteral("\r\nYQ==");
        // A 114-byte input fills two full lines, and each ends in CR LF.
        QTest::newRow("114 bytes") << QString(114, u'b')
                                   << QString(QByteArray(57, 'b').toBase64()) + QStringLiteral("\r\n")
                                          + QString(QByteArray(57, 'b').toBase64()) + QStringLiteral("\r\n");
    }
    void knownEncodings()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(EncodeText(text), encoded);
        QCOMPARE(DecodeText(encoded), text);
    }

    void chineseNameOf57BytesIsOneLine()
    {
        // 28 Chinese characters and one letter: 57 GBK bytes.
        const QString name = QString(28, QChar(u'票')) + QLatin1Char('X');
        // 28 characters of two GBK bytes each, plus one ASCII letter, make 57 bytes, which encode
        // to 76 characters plus CR LF: 78.
        QCOMPARE(ToGbkBytes(name).size(), 57);
        const QString encoded = EncodeText(name);
        QCOMPARE(encoded.size(), 78);
        QVERIFY(encoded.endsWith(QLatin1String("\r\n")));
        QCOMPARE(DecodeText(encoded), name);
    }

    void textOutsideGbkRoundTrips()
    {
        const QString text = QStringLiteral("收款人😀𠀋€");
        QCOMPARE(DecodeText(EncodeText(text)), text);
        // Characters GBK has keep their GBK bytes.
        QCOMPARE(ToGbkBytes(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    }

    void decodingSkipsForeignCharacters()
    {
        const QString clean = EncodeText(QStringLiteral("中国工商银行"));
        QString noisy;
        // After each base64 character come spaces, CR LF, '*', '!' and a Chinese character, and
        // decoding must ignore all of them.
        for (const QChar c : clean)
            noisy += c + QStringLiteral(" \r\n*!中");
        QCOMPARE(DecodeText(noisy), QStringLiteral("中国工商银行"));
        QCOMPARE(DecodeBase64Lenient(QStringLiteral("Y W\r\nJ j")), QByteArray("abc"));
        // Whatever the valid characters give, never an error.
        QCOMPARE(DecodeBase64Lenient(QStringLiteral("@@@")), QByteArray());
    }

    void binaryRoundTrip()
    {
        QByteArray bytes;
        // 7 shares no factor with 256, so the first 256 values of i*7%256 hit every byte value
        // once.
        for (int i = 0; i < 1000; ++i)
            bytes.append(char(i * 7 % 256));
        const QString encoded = EncodeBase64Lines(bytes);
        for (const QString &line : encoded.split(QStringLiteral("\r\n")))
            QVERIFY(line.size() <= 76);
        QCOMPARE(DecodeBase64Lenient(encoded), bytes);
    }

    void newIdForm()
    {
        // A braced GUID in upper-case hex: 32 hex digits, 4 hyphens and 2 braces make 38
        // characters.
        static const QRegularExpression form(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        const QString a = NewID();
        QCOMPARE(a.size(), 38);
        QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
        QVERIFY(NewID() != a);
    }
};

QTEST_GUILESS_MAIN(TestEncodedText)
#include "tst_encodedtext.moc"
