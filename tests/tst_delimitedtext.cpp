/*
 * Data-driven Qt tests fix how SplitDelimited breaks text into items, check that JoinDelimited
 * output reads back through SplitDelimited unchanged, and define what CopyUntil extracts after a
 * position. Each *_data method fills a table of named rows, and the test method of the same name
 * fetches the columns by name and compares one call's result with the expected value.
 */
#include "common/DelimitedText.h"

#include <QTest>

using namespace qm;

class TestDelimitedText : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("items");
        // Empty or all-blank text gives no items at all, while a trailing delimiter, as in "a|b|",
        // keeps an empty last item.
        QTest::newRow("empty") << QString() << ";" << QStringList();
        QTest::newRow("blanks only") << QStringLiteral(" \t ") << ";" << QStringList();
        QTest::newRow("sync names") << QStringLiteral("Qm1;Qm2;Qm3") << ";" << QStringList{"Qm1", "Qm2", "Qm3"};
        QTest::newRow("blanks around") << QStringLiteral("  Qm1 ; Qm2\t") << ";" << QStringList{"Qm1", "Qm2"};
        QTest::newRow("trailing delimiter") << QStringLiteral("a|b|") << "|" << QStringList{"a", "b", ""};
        QTest::newRow("leading delimiter") << QStringLiteral(",a") << "," << QStringList{"", "a"};
        QTest::newRow("empty middle") << QStringLiteral("a,,b") << "," << QStringList{"a", "", "b"};
        // An unquoted blank ends an item, so "a b,c" gives three items; the next row shows that
        // quotes keep the blank inside one item.
        QTest::newRow("blank ends item") << QStringLiteral("a b,c") << "," << QStringList{"a", "b", "c"};
        QTest::newRow("quoted") << QStringLiteral("\"a b\",c") << "," << QStringList{"a b", "c"};
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\",x") << ","
                                        << QStringList{"say \"hi\"", "x"};
        // A quote that is never closed runs to the end of the text and takes the delimiter in with
        // it.
        QTest::newRow("unclosed quote") << QStringLiteral("\"abc,d") << "," << QStringList{"abc,d"};
        QTest::newRow("text after quote") << QStringLiteral("\"ab\"cd") << "," << QStringList{"ab", "cd"};
        QTest::newRow("control characters") << QStringLiteral("\r\na\x01,\nb") << "," << QStringList{"a", "b"};
        QTest::newRow("gbk characters") << QStringLiteral("收款人,账号,开户行") << ","
                                        << QStringList{"收款人", "账号", "开户行"};
        // The full-width space U+3000 is kept inside the item and does not split it the way an
        // ASCII blank does.
        QTest::newRow("full-width space is ordinary") << QStringLiteral("中　文,x") << ","
                                                      << QStringList{"中　文", "x"};
        QTest::newRow("binding entries") << QStringLiteral("Qm1:收款人.名称|Qm2:收款人.账号|") << "|"
                                         << QStringList{"Qm1:收款人.名称", "Qm2:收款人.账号", ""};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, items);
        // Only the first character of the delimiter column is passed.
        QCOMPARE(SplitDelimited(text, delimiter.at(0)), items);
    }

    void joinReadsBack_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one empty") << QStringList{""};
        QTest::newRow("plain") << QStringList{"第一行", "second"};
        QTest::newRow("needs quotes") << QStringList{"a b", "c,d", "say \"x\"", "", "tab\there"};
        QTest::newRow("empty last") << QStringList{"a", ""};
    }
    void joinReadsBack()
    {
        QFETCH(QStringList, items);
        // Rows such as "needs quotes" hold blanks, commas, quotes, tabs and empty items, so
        // JoinDelimited must quote them for the split to give the same list back.
        QCOMPARE(SplitDelimited(JoinDelimited(items, u','), u','), items);
    }

    void copyUntil_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("part");
        const QString entry = QStringLiteral("Qm1:收款人.名称|");
        // The entry's ':' is at index 3, and the expected part is the text after it up to '.', so
        // the character at the position itself is not included.
        QTest::newRow("kind") << entry << int(entry.indexOf(u':')) << "." << QStringLiteral("收款人");
        QTest::newRow("field") << entry << int(entry.indexOf(u'.')) << "|" << QStringLiteral("名称");
        // No delimiter follows the last character, so the result is empty.
        QTest::newRow("no delimiter after") << entry << int(entry.indexOf(u'|')) << "|" << QString();
        // Position -1 starts the copy at index 0 and gives "ab".
        QTest::newRow("from before start") << QStringLiteral("ab:c") << -1 << ":" << QStringLiteral("ab");
        QTest::newRow("past the end") << QStringLiteral("ab") << 5 << ":" << QString();
    }
    void copyUntil()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, delimiter);
        QFETCH(QString, part);
        QCOMPARE(CopyUntil(position, text, delimiter.at(0)), part);
    }
};

QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"
