// Mutated copies of the files the program reads from outside (a template, the
// library index, the store, Cfg.ini, a backup file, a print snapshot, the
// crafted spreadsheets kept beside the suites): each is read as the program reads it
// and must either come in or be refused with a message, never crash, hang or
// leave geometry no page can have. The mutations are drawn from a fixed seed,
// so every run checks the same bounded set of cases.
#include "app/PrintSnapshot.h"
#include "common/NumberLimits.h"
#include "common/QmError.h"
#include "common/Settings.h"
#include "common/Spreadsheet.h"
#include "controls/TQmControl.h"
#include "library/BackupFile.h"
#include "library/ModalTree.h"
#include "page/TemplateDocument.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "targets/TargetStore.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace qm;

namespace {

// Each file row gets this many mutated cases, and with the fixed seed they are the same 120 cases
// on every run.
constexpr int kCasesPerFile = 120;

// A small store declared as GB2312, with one kind holding two values of two fields each; its text
// is kept exactly as written.
const QByteArray kStore =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target><Kind><KindName>ytW/7sjL</KindName><Type>1</Type><Values>"
    "<Value><FieldName>0/q7p9Ww</FieldName><Field>1cXI/Q==</Field><Field>wO7LxA==</Field></Value>"
    "<Value><FieldName>1cu6xQ==</FieldName><Field>MTIz</Field><Field>NDU2</Field></Value></Values></Kind></Target>\r\n";
// Settings with offsets and a print default, whose numbers give the number mutation values to
// replace.
const QByteArray kIni = "[PrintSet]\r\nPrint=1\r\nPrintZero=0\r\nOffSetX=4.75\r\nOffSetY=-0.5\r\nAbeamX=0\r\n"
                        "DefaultPrint=PDF\r\n[Tree]\r\nShow=0\r\n";

// Markup and byte sequences inserted at random: character references including ones XML does not
// allow, a DOCTYPE with an entity, a comment, CDATA, raw bytes and unbalanced tags.
const QList<QByteArray> kInsertions = {
    "&#xE000;0&#xE001;", "&#xE000;99&#xE001;", "&#57344;-1&#57345;", "<!DOCTYPE r [<!ENTITY e \"x\">]>",
    "<!-- <!DOCTYPE r> -->", "<![CDATA[>]]>", "&#0;", "&#x110000;", "\xef\xbf\xbf", "\x81\x20", "<a>", "</PRINT>",
};
// Replacement numbers: overflowing, infinite, not-a-number, integer limits, hexadecimal and empty
// text.
const QList<QByteArray> kNumbers = {"1e308", "-1e308", "inf", "-inf", "nan", "-2147483648", "2147483647",
                                    "16777215", "4294967296", "99999999999999999999", "1001", "-0", "0x10", ""};

// A backup of one category with two templates and the store above, laid out
// as the program writes it.
QByteArray backupFile()
{
    // Every part starts with the same XML declaration and ends in CRLF, which counts towards the
    // sizes written into the index.
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
    const QByteArray first = header + "<PRINT><PAGE><MMWidth>100</MMWidth><MMHeight>50</MMHeight></PAGE></PRINT>\r\n";
    const QByteArray second = header + "<PRINT><TQMEDIT><Name>Qm1</Name><Text>x</Text></TQMEDIT></PRINT>\r\n";
    // The index's Begin and Size are byte offsets into the parts laid end to end: the second
    // template begins at the first's size, and the store begins at the sum of both.
    const QByteArray index = header + "<ModalTree><Kind><Caption>0vjQ0A==</Caption><ID>{K1}</ID><IsFixed>0</IsFixed>"
        "<Item><File>t1</File><Caption>eA==</Caption><Begin>0</Begin><Size>" + QByteArray::number(first.size())
        + "</Size></Item><Item><File>t2</File><Caption>eQ==</Caption><Begin>" + QByteArray::number(first.size())
        + "</Begin><Size>" + QByteArray::number(second.size()) + "</Size></Item></Kind><TargetBegin>"
        + QByteArray::number(first.size() + second.size()) + "</TargetBegin><TargetSize>"
        + QByteArray::number(kStore.size()) + "</TargetSize></ModalTree>\r\n";
    // The file ends with the index length as four little-endian bytes.
    QByteArray length(4, '\0');
    qToLittleEndian<qint32>(qint32(index.size()), length.data());
    return first + second + kStore + index + length;
}

// Every file below `folder` that is not a template document.
QStringList filesOutsideModal(const QString &folder)
{
    // Lists every file, hidden ones included, across subfolders, so a restore can be checked for
    // files it creates or removes.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths relative to the folder, sorted below, so that two listings compare equal.
        const QString path = QDir(folder).relativeFilePath(it.next());
        if (!path.startsWith(QLatin1String("Modal/")))
            files << path;
    }
    files.sort();
    return files;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One mutation of `bytes`: flipped bytes, a cut, a marker or markup put in,
// an element repeated many times, or a number replaced by an extreme one.
QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    // Positions run from 0 to size inclusive, so a cut or an insertion can land at the very end.
    const auto place = [&] { return qsizetype(random.bounded(int(bytes.size()) + 1)); };
    switch (random.bounded(6)) {
    case 0:
        // Flips 1 to 8 single bits at random bytes; an empty input stays empty.
        for (int i = 0, n = 1 + random.bounded(8); i < n && !bytes.isEmpty(); ++i)
            bytes[random.bounded(int(bytes.size()))] ^= char(1 << random.bounded(8));
        return bytes;
    case 1:
        return bytes.left(place());
    case 2:
        return bytes.insert(place(), kInsertions.at(random.bounded(int(kInsertions.size()))));
    case 3: {
        // Matches an element with plain text and the same name in its closing tag; the bytes are
        // read as Latin-1 so that match offsets equal byte offsets.
        static const QRegularExpression element(QStringLiteral("<([A-Za-z.]+)>[^<]*</\\1>"));
        const QList<QRegularExpressionMatch> matches = [&] {
            QList<QRegularExpressionMatch> all;
            for (auto it = element.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
                all << it.next();
            return all;
        }();
        if (matches.isEmpty())
            return bytes;
        const QRegularExpressionMatch &match = matches.at(random.bounded(int(matches.size())));
        const QByteArray copy = bytes.mid(match.capturedStart(), match.capturedLength());
        // Repeats the chosen element 1 to 3000 times straight after itself.
        return bytes.insert(match.capturedEnd(), copy.repeated(1 + random.bounded(3000)));
    }
    default: {
        // A number after > or = is element text or an ini value; the leading mark is kept and only
        // the number is replaced.
        static const QRegularExpression number(QStringLiteral("[>=]-?[0-9]+(\\.[0-9]+)?"));
        QList<QRegularExpressionMatch> matches;
        for (auto it = number.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
            matches << it.next();
        if (matches.isEmpty())
            return bytes;
        const QRegularExpressionMatch &match = matches.at(random.bounded(int(matches.size())));
        return bytes.replace(match.capturedStart() + 1, match.capturedLength() - 1,
                             kNumbers.at(random.bounded(int(kNumbers.size()))));
    }
    }
}

} // namespace

class TestFuzz : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each data row gets a fresh folder, while the cases within a row overwrite the same file.
        m_folder = std::make_unique<DescribedFolder>();
    }
    void cleanup()
    {
        m_folder.reset();
    }

    void readersSurviveMutations_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("original");
        // Each row names where its file goes in the folder and gives its unmutated bytes.
        QTest::newRow("template") << "Modal/t.xml" << readFile(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/bank_slip.xml"));
        // The shipped index gains an extra kind with one item, giving the mutations item elements
        // to work on.
        QTest::newRow("library index") << "ModalTree.xml"
                                       << readFile(QStringLiteral(QM_DATA_DIR "/ModalTree.xml"))
                                              .replace("</Kind>", "</Kind><Kind><Caption>0vjQ0A==</Caption><ID>1</ID>"
                                                                  "<Item><File>t1</File><Caption>x</Caption></Item></Kind>");
        QTest::newRow("store") << "Target.xml" << kStore;
        QTest::newRow("settings") << "Cfg.ini" << kIni;
        QTest::newRow("backup") << "backup.QMP" << backupFile();
        // The crafted spreadsheets kept beside the suites.
        const QDir sheets(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/sheets"));
        // One row per fixture spreadsheet, written as sheet.<suffix> so that read picks the
        // spreadsheet branch and the file keeps its type.
        for (const QString &name : sheets.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QStringLiteral("spreadsheet ") + name))
                << QStringLiteral("sheet.") + QFileInfo(name).suffix() << readFile(sheets.filePath(name));
        // Packed as the program writes a snapshot: a mark, then qCompress's form.
        QTest::newRow("packed snapshot")
            << "History/s.xml"
            << QByteArrayLiteral("QMZ\x01")
                   + qCompress(readFile(QStringLiteral(QM_SOURCE_DIR "/tests/fixtures/bank_slip.xml")), 9);
    }
    void readersSurviveMutations()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, original);
        // Seed 418 fixes the cases, and each row starts from the same sequence.
        QRandomGenerator random(418);
        for (int i = 0; i < kCasesPerFile; ++i) {
            QByteArray bytes = mutate(original, random);
            // About one case in three gets a second mutation on top of the first.
            if (random.bounded(3) == 0)
                bytes = mutate(bytes, random);
            m_folder->write(file, bytes);
            // A refusal must arrive as a QmError with a message; any other exception, a crash or a
            // hang fails the run.
            try {
                read(file);
            } catch (const QmError &error) {
                QVERIFY2(!error.message().isEmpty(), qPrintable(QString::number(i)));
            }
        }
    }

private:
    void read(const QString &file)
    {
        // Picks the reader from the file name, and each branch checks a bound on what came in or
        // only that reading finishes.
        if (file == QLatin1String("Cfg.ini")) {
            for (const bool x : {true, false}) {
                // For both values of the flag, offsets and abeam values must stay sane millimetres
                // however Cfg.ini was changed.
                QVERIFY(IsSaneMillimetres(ReadOffSet(x)));
                QVERIFY(IsSaneMillimetres(ReadAbeam(x)));
            }
            // These reads are checked only for finishing without a crash.
            ReadPrintSwitch(QStringLiteral("Print"));
            ReadDefaultPrint();
            ReadTreeShow();
        } else if (file == QLatin1String("ModalTree.xml")) {
            ModalTree tree;
            tree.Load();
            // Any document path an item yields must be empty or lie inside Modal/, so a mutated
            // File cannot point elsewhere.
            for (const QDomElement &kind : tree.Kinds())
                for (const QDomElement &item : ModalTree::Items(kind))
                    QVERIFY(ModalTree::DocumentPath(ModalTree::File(item)).isEmpty()
                            || ModalTree::DocumentPath(ModalTree::File(item)).startsWith(m_folder->path("Modal/")));
        } else if (file == QLatin1String("backup.QMP")) {
            // No file outside Modal/ may appear or disappear during the restore; only names are
            // compared, not contents.
            const QStringList before = filesOutsideModal(m_folder->path());
            BackupFile backup(m_folder->path(file));
            ModalTree library;
            library.Load();
            TargetStore store(m_folder->path(QStringLiteral("Target.xml")));
            // Restores every offered row into the library and the store, with CheckTemplateBytes
            // checking each template and an empty callback.
            RestoreBackup(backup, OfferedRows(backup.Index(), backup.Targets()),
                          {&library, &store, CheckTemplateBytes}, true, [] {});
            QCOMPARE(filesOutsideModal(m_folder->path()), before);
        } else if (file.startsWith(QLatin1String("sheet."))) {
            const QString path = m_folder->path(file);
            const QStringList sheets = SpreadsheetSheetNames(path);
            // Reads at least sheet 0 even when no sheet names come back, and the rows read must
            // never exceed kMaxSheetRows.
            for (int sheet = 0; sheet < std::max<int>(1, int(sheets.size())); ++sheet)
                QVERIFY(ReadSpreadsheet(path, sheet).records.size() <= kMaxSheetRows);
        } else if (file.startsWith(QLatin1String("History/"))) {
            TfrmPage page;
            // The snapshot is loaded by its base name, s for History/s.xml.
            LoadSnapshot(page, QFileInfo(file).baseName());
        } else if (file == QLatin1String("Target.xml")) {
            const TargetStore store(m_folder->path(file));
            // Reads every kind's records, checking only that reading finishes.
            for (const KindEntry &entry : store.kinds())
                TargetStore::records(entry.kind);
        } else {
            TfrmPage page;
            page.LoadDocument(m_folder->path(file));
            // The page's size and every control's position and size must stay within 4000 on each
            // side; grab then paints the whole page.
            const int metre = 4000;
            QVERIFY(page.width() <= metre && page.height() <= metre);
            for (const TQmControl *control : page.ControlsInDocumentOrder())
                QVERIFY(qAbs(control->x()) <= metre && qAbs(control->y()) <= metre && control->width() <= metre
                        && control->height() <= metre);
            page.grab();
        }
    }

    // The folder the mutated files are written into, made anew for each row by init.
    std::unique_ptr<DescribedFolder> m_folder;
};

// The moc include that follows is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestFuzz)
#include "tst_fuzz.moc"
