/*
 * Checks the settings helpers that read and write Cfg.ini inside a throwaway program folder made
 * by TestProgramFolder. It covers what a missing file reads as, how boolean and number values are
 * parsed and written, and that a write touches only its own line and keeps the file's comments,
 * case, line endings and GBK encoding. It also covers the QmError a refused write raises, and
 * printer profiles kept in sections of their own. Each test builds its own folder, so no state
 * passes between tests. folder.read returns the raw bytes, which lets the tests compare exact file
 * contents.
 */
#include "common/QmError.h"
#include "common/Settings.h"
#include "tests/TestProgramFolder.h"

#include <QStringEncoder>
#include <QTest>

using namespace qm;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // With no Cfg.ini every reader returns its default: offsets 5, abeams 0, no default printer,
    // both print switches on, tree and copy-modal-edit off. The last check shows that reading
    // alone never creates the file.
    void freshInstallationDefaults()
    {
        TestProgramFolder folder;
        QVERIFY(!QFile::exists(SettingsPath()));
        QCOMPARE(ReadOffSet(true), 5.0);
        QCOMPARE(ReadOffSet(false), 5.0);
        QCOMPARE(ReadAbeam(true), 0.0);
        QCOMPARE(ReadAbeam(false), 0.0);
        QCOMPARE(ReadDefaultPrint(), QString());
        QVERIFY(ReadPrintSwitch(QStringLiteral("Print")));
        QVERIFY(ReadPrintSwitch(QStringLiteral("PrintZero")));
        QVERIFY(!ReadTreeShow());
        QVERIFY(!ReadCopyModalEdit());
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    // A switch is read as an integer, in decimal or with a 0x prefix, with surrounding blanks
    // ignored: zero is false and any other value is true. Text that does not parse as an integer,
    // such as "false", "" or "0xZZ", falls back to the default, which is true for Print.
    void booleanForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("any non-zero") << "-7" << true;
        QTest::newRow("hex zero") << "0x0" << false;
        QTest::newRow("hex") << "0x1F" << true;
        QTest::newRow("blanks") << "  0 " << false;
        QTest::newRow("word") << "false" << true;  // not an integer: the default
        QTest::newRow("empty") << "" << true;
        QTest::newRow("bad hex") << "0xZZ" << true;
    }
    void booleanForms()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        TestProgramFolder folder;
        // The file is written in CRLF form under [PrintSet], as a Windows copy would be.
        folder.write("Cfg.ini", QStringLiteral("[PrintSet]\r\nPrint=%1\r\n").arg(value).toUtf8());
        QCOMPARE(ReadPrintSwitch(QStringLiteral("Print")), expected);
    }

    // A written value keeps at most fifteen significant digits. So 0.1 + 0.2, stored as
    // 0.30000000000000004, is written as "0.3", and a whole number has no decimal point.
    void numberForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5";
        QTest::newRow("two decimals") << 4.75 << "4.75";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("long") << 123.456789012345 << "123.456789012345";
    }
    void numberForms()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        TestProgramFolder folder;
        WriteOffSet(true, value);
        QVERIFY(folder.read("Cfg.ini").contains(("OffSetX=" + text).toUtf8()));
        QCOMPARE(ReadOffSet(true), text.toDouble());
    }

    // Blanks around a number are accepted. An empty value, letters, a unit after the digits and
    // "inf" all read as the default offset 5.
    void unreadableNumbersGiveDefault_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << " 4.5 " << 4.5;
        QTest::newRow("empty") << "" << 5.0;
        QTest::newRow("text") << "abc" << 5.0;
        QTest::newRow("trailing junk") << "4.5mm" << 5.0;
        QTest::newRow("infinite") << "inf" << 5.0;
    }
    void unreadableNumbersGiveDefault()
    {
        QFETCH(QString, value);
        QFETCH(double, expected);
        TestProgramFolder folder;
        folder.write("Cfg.ini", QStringLiteral("[PrintSet]\nOffSetX=%1\n").arg(value).toUtf8());
        QCOMPARE(ReadOffSet(true), expected);
    }

    // "[printset]" and "OFFSETX" match case-insensitively, and the rewritten line takes the
    // canonical "OffSetX" spelling in its old place. The new AbeamY key goes at the end of its
    // section, before the blank line. The new [Tree] section is appended after a blank line, and
    // the comment line and CRLF endings survive.
    void writesKeepTheRestOfTheFile()
    {
        TestProgramFolder folder;
        folder.write("Cfg.ini", "; workstation 3\r\n[printset]\r\nOFFSETX=3\r\nDefaultPrint=HP, LaserJet 1020\r\n\r\n[Other]\r\nA=1\r\n");
        // Sections and keys match without regard to case; text comes back unchanged.
        QCOMPARE(ReadOffSet(true), 3.0);
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("HP, LaserJet 1020"));
        WriteOffSet(true, 4.5);
        WriteAbeam(false, -1.25);
        WriteTreeShow(true);
        QCOMPARE(folder.read("Cfg.ini"),
                 QByteArray("; workstation 3\r\n[printset]\r\nOffSetX=4.5\r\nDefaultPrint=HP, LaserJet 1020\r\n"
                            "AbeamY=-1.25\r\n\r\n[Other]\r\nA=1\r\n\r\n[Tree]\r\nShow=1\r\n"));
        QVERIFY(ReadTreeShow());
        QCOMPARE(ReadAbeam(false), -1.25);
    }

    // Starting with no file, the written file uses bare LF endings, and keys appear in [PrintSet]
    // in the order they were written.
    void everyKeyRoundTrips()
    {
        TestProgramFolder folder;
        WritePrintSwitch(QStringLiteral("Print"), false);
        WritePrintSwitch(QStringLiteral("PrintZero"), false);
        WriteDefaultPrint(QStringLiteral("财务室 打印机"));
        WriteOffSet(false, 7.5);
        WriteAbeam(true, 0.25);
        WriteCopyModalEdit(true);
        QVERIFY(!ReadPrintSwitch(QStringLiteral("Print")));
        QVERIFY(!ReadPrintSwitch(QStringLiteral("PrintZero")));
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("财务室 打印机"));
        QCOMPARE(ReadOffSet(false), 7.5);
        QCOMPARE(ReadAbeam(true), 0.25);
        QVERIFY(ReadCopyModalEdit());
        QVERIFY(folder.read("Cfg.ini").contains("[PrintSet]\nPrint=0\nPrintZero=0\n"));
    }

    // A GBK file is decoded for reading and written back in GBK. The appended key follows the
    // file's CRLF endings.
    void gbkFileFromWindows()
    {
        TestProgramFolder folder;
        QStringEncoder gbk("GBK");
        folder.write("Cfg.ini", gbk.encode(QStringLiteral("[PrintSet]\r\nDefaultPrint=财务打印机\r\n")));
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("财务打印机"));
        WriteOffSet(true, 6);
        QCOMPARE(folder.read("Cfg.ini"), gbk.encode(QStringLiteral("[PrintSet]\r\nDefaultPrint=财务打印机\r\nOffSetX=6\r\n")));
    }

    // A directory named Cfg.ini blocks the write. The QmError it raises must name the file, and
    // reaching QFAIL means no error was thrown.
    void refusedWriteNamesTheFile()
    {
        TestProgramFolder folder;
        // A folder in place of the file: the rename cannot replace it.
        QDir(folder.path()).mkdir("Cfg.ini");
        try {
            WriteOffSet(true, 1);
            QFAIL("the write should have failed");
        } catch (const QmError &error) {
            QVERIFY2(error.message().contains(QLatin1String("Cfg.ini")), qPrintable(error.message()));
        }
    }

    // ------------------------------------------------- printer profiles

    // Each printer's profile in a section of its own, whatever its name
    // holds; the rest of the file stays as it stands.
    void profilesKeepToTheirPrinters_data()
    {
        // The third name holds a bracket, line breaks, a [PrintSet] header and key text. Its
        // profile must still stay inside its own section, without adding keys to the workstation's
        // [PrintSet].
        QTest::addColumn<QString>("printer");
        QTest::newRow("plain") << "Office-Laser";
        QTest::newRow("Chinese") << "财务室 针式打印机";
        QTest::newRow("brackets and keys") << "a]\r\n[PrintSet]\r\nOffSetX=9;x=y";
    }
    void profilesKeepToTheirPrinters()
    {
        QFETCH(QString, printer);
        TestProgramFolder folder;
        const QByteArray before = "; the clerk's note\r\n[PrintSet]\r\nOffSetX=3\r\nDefaultPrint=Other\r\n";
        folder.write("Cfg.ini", before);
        // Six values in PrinterProfile's field order; the second profile, written for "Other",
        // uses the default-constructed values.
        const PrinterProfile profile{4.25, -1.5, 0.5, -20, 1.004, 0.998};
        WritePrinterProfile(printer, profile);
        WritePrinterProfile(QStringLiteral("Other"), PrinterProfile{});

        PrinterProfile read;
        QVERIFY(ReadPrinterProfile(printer, &read));
        QCOMPARE(read, profile);
        // The upper-cased name finds the same profile, so printer names match case-insensitively.
        // ProfiledPrinters then lists the printers in the order they were written.
        QVERIFY(ReadPrinterProfile(printer.toUpper(), &read));
        QCOMPARE(ProfiledPrinters(), (QStringList{printer, QStringLiteral("Other")}));
        // The workstation's keys mean what they meant.
        QCOMPARE(ReadOffSet(true), 3.0);
        // OffSetY is not in the original [PrintSet], so the default 5 here shows that no profile
        // key leaked into that section.
        QCOMPARE(ReadOffSet(false), 5.0);
        QCOMPARE(ReadDefaultPrint(), QStringLiteral("Other"));
        const QByteArray file = folder.read("Cfg.ini");
        QVERIFY2(file.startsWith(before), file.constData());
        // Three section starts after a line break: the original [PrintSet] plus one for each of
        // the two profiles.
        QCOMPARE(file.count("\r\n["), 3);

        // Deleting the profile removes only its section; the original bytes stay as the file's
        // prefix.
        DeletePrinterProfile(printer);
        QVERIFY(!ReadPrinterProfile(printer, &read));
        QCOMPARE(ProfiledPrinters(), QStringList{QStringLiteral("Other")});
        QVERIFY(folder.read("Cfg.ini").startsWith(before));
    }

    // Without profiles nothing changes: the workstation's keys are there or
    // not, and no printer has a profile.
    void withoutProfiles()
    {
        // With no file, lookups report nothing, and deleting an unknown profile does not create
        // the file.
        TestProgramFolder folder;
        PrinterProfile read;
        QVERIFY(!HasWorkstationOffsets());
        QVERIFY(!ReadPrinterProfile(QStringLiteral("Any"), &read));
        QVERIFY(ProfiledPrinters().isEmpty());
        DeletePrinterProfile(QStringLiteral("Any"));
        QVERIFY(!QFile::exists(SettingsPath()));
        // Any workstation offset key counts, even one whose value is 0.
        folder.write("Cfg.ini", "[PrintSet]\r\nOffSetY=0\r\n");
        QVERIFY(HasWorkstationOffsets());
    }

    // A scale no printer has, or an offset no paper has, reads as the default.
    void unreadableProfileKeysReadAsDefaults()
    {
        // PrinterProfileSection gives the section name that profile lookups for "P" use.
        TestProgramFolder folder;
        folder.write("Cfg.ini", (QStringLiteral("[%1]\r\nOffSetX=1e9\r\nOffSetY=2\r\nScaleX=0\r\nScaleY=1.05\r\n")
                                     .arg(PrinterProfileSection(QStringLiteral("P"))))
                                    .toUtf8());
        PrinterProfile read;
        QVERIFY(ReadPrinterProfile(QStringLiteral("P"), &read));
        // The 1e9 offset falls back to 5 and the zero scale to 1, while OffSetY 2 and ScaleY 1.05
        // are kept. The two fields with no key in the section read as 0.
        QCOMPARE(read, (PrinterProfile{5, 2, 0, 0, 1, 1.05}));
    }
};

// Needs no GUI: QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
