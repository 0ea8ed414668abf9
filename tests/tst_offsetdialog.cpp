/*
 * Drives the print-offset dialog TfrmOffSet over a page from a PageFixture and checks what it
 * shows and stores: the fields read from Cfg.ini, the offsets OK hands to the page and writes
 * back, a failed write, cancelling, the Return key order, and per-printer profiles with their
 * copy, delete and scale correction. init builds a fresh fixture with a 150 × 100 mm page with
 * rulers before each test, and cleanup drops it. The dialog is modal, so each test queues its
 * clicks and keystrokes with execAnswering before exec, then checks the result code, the page, the
 * file and the profiles read back.
 */
#include "common/Settings.h"
#include "page/TDrawPanel.h"
#include "page/Unt_Page.h"
#include "page/Unt_PageOffSet.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qm;

// Registers PrinterProfile with Qt's metatype system, which QTest::addColumn<PrinterProfile> and
// QFETCH in aMeasuredBarCorrectsTheScale need for a data column of that type.
Q_DECLARE_METATYPE(qm::PrinterProfile)

namespace {

// Ruler thickness in pixels. The horizontal ruler also spans the corner above the vertical one, so
// the page's 0 mm sits kRuler columns into it, and redLine samples its middle row, 19 / 2 = 9.
constexpr int kRuler = 19;

// Runs `answer` once the dialog is up and shown; the timer dies with the
// call, so it never answers into a later test.
int execAnswering(TfrmOffSet &dialog, const std::function<void(TfrmOffSet &)> &answer)
{
    // A zero-delay timer fires only once exec below has started its own event loop, so the answer
    // runs against the dialog while it is shown and modal.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        answer(dialog);
    });
    // Blocks until the answer accepts or rejects the dialog; the returned QDialog code is what
    // each test compares.
    return dialog.exec();
}

QDoubleSpinBox *field(const QWidget &dialog, const char *name)
{
    // Looks the spin box up by object name among all descendants, so these tests depend on the
    // dialog's widget names staying as they are.
    return dialog.findChild<QDoubleSpinBox *>(name);
}

void typeInto(QDoubleSpinBox *edit, const QString &text)
{
    edit->setFocus();
    // Selecting first makes the keystrokes replace the shown value, so typing 4.5 over 1,000.50
    // gives 4.5 instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The column of the horizontal ruler's red offset line.
int redLine(const TfrmPage &page)
{
    // Scans the grabbed ruler's middle row left to right for the first pure red pixel, returning
    // -1 if there is none. Example: an offset of 4.5 mm is qRound(4.5 * 96 / 25.4) = 17 pixels
    // into the page, column 17 + 19 = 36.
    const QImage ruler = page.HorizontalRuler()->grab().toImage();
    for (int x = 0; x < ruler.width(); ++x)
        if (ruler.pixel(x, kRuler / 2) == qRgb(255, 0, 0))
            return x;
    return -1;
}

} // namespace

class TestOffsetDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<PageFixture> m_fixture;
    // Borrowed from the fixture; valid only between init and cleanup.
    TfrmPage *m_page = nullptr;

private slots:
    void init()
    {
        // A fresh fixture per test, so a file written by one test never reaches the next; the page
        // is sized and its rulers shown so redLine has a ruler to read.
        m_fixture = std::make_unique<PageFixture>();
        m_page = m_fixture->page;
        m_page->setMMWidth(150);
        m_page->setMMHeight(100);
        m_page->ShowRulers(true);
    }
    void cleanup()
    {
        m_fixture.reset();
    }

    void fieldsShowTheFileInGroupedTwoDecimals()
    {
        // Written before the dialog is built: the fields are checked without exec, so the
        // constructor has already read the file. OffSetY and AbeamX are absent, and the expected
        // 5.00 and 0.00 are what the dialog shows for missing keys.
        m_fixture->folder.write("Cfg.ini", "[PrintSet]\nOffSetX=1000.5\nAbeamY=-0.5\n");
        TfrmOffSet dialog(m_page);
        QCOMPARE(field(dialog, "edtOffSetX")->text(), QStringLiteral("1,000.50"));
        QCOMPARE(field(dialog, "edtOffSetY")->text(), QStringLiteral("5.00"));
        QCOMPARE(field(dialog, "edtAbeamX")->text(), QStringLiteral("0.00"));
        QCOMPARE(field(dialog, "edtAbeamY")->text(), QStringLiteral("-0.50"));
    }

    void confirmedOffsetsGoToThePageAndTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("4.5") << "4.5" << 4.5 << "OffSetX=4.5";
        QTest::newRow("negative") << "-2.25" << -2.25 << "OffSetX=-2.25";
        // Typed without grouping; the file is expected to hold the plain number 1234.5, not the
        // field's grouped display.
        QTest::newRow("thousands") << "1234.5" << 1234.5 << "OffSetX=1234.5";
    }
    void confirmedOffsetsGoToThePageAndTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, line);
        TfrmOffSet dialog(m_page);
        const int result = execAnswering(dialog, [&](TfrmOffSet &shown) {
            // The dialog opens with the focus on its first offset field.
            QCOMPARE(QApplication::focusWidget(), field(shown, "edtOffSetX"));
            typeInto(field(shown, "edtOffSetX"), typed);
            // An adjustment is typed as well, so the file check below covers that group alongside
            // the offset.
            typeInto(field(shown, "edtAbeamY"), QStringLiteral("0.75"));
            QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_page->OffSetX(), value);
        // OffSetY was never typed, yet OK still writes it: the check below expects all four keys,
        // each in shortest form such as OffSetY=5 rather than 5.00.
        QCOMPARE(m_page->OffSetY(), 5.0);
        const QString file = QString::fromLatin1(m_fixture->folder.read("Cfg.ini"));
        QVERIFY2(file.contains("[PrintSet]") && file.contains(line + "\n") && file.contains("OffSetY=5\n") &&
                     file.contains("AbeamX=0\n") && file.contains("AbeamY=0.75\n"),
                 qPrintable(file));
        // Only values between 0 and 100 mm are looked for on the ruler: -2.25 would fall left of
        // the page's 0 mm and 1234.5 lies far past the 150 mm page.
        if (value > 0 && value < 100)
            QCOMPARE(redLine(*m_page), qRound(value * 96 / 25.4) + kRuler);
    }

    // A settings file that cannot be replaced (a folder stands in its
    // place): the clerk reads why in the 提示 box, and the dialog stays open
    // for another try.
    void aFailedWriteIsShownAndTheDialogStays()
    {
        QVERIFY(QDir().mkpath(m_fixture->folder.path("Cfg.ini")));
        TfrmOffSet dialog(m_page);
        QString shown;
        bool stayed = false;
        const int result = execAnswering(dialog, [&](TfrmOffSet &open) {
            typeInto(field(open, "edtOffSetX"), QStringLiteral("4.5"));
            // The OK click opens a message box, which AnsweringMessage answers and reports as a
            // string; the checks below expect it to begin with the title and the Information icon
            // code, joined by '|', and to name Cfg.ini.
            shown = AnsweringMessage(
                [&] { QTest::mouseClick(open.findChild<QPushButton *>("btnOK"), Qt::LeftButton); });
            // Read while exec is still running, straight after the box is dismissed; reject then
            // ends exec so the test can go on.
            stayed = open.isVisible();
            open.reject();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(stayed);
        // The page keeps printing by what the file still holds.
        QCOMPARE(m_page->OffSetX(), 5.0);
        QVERIFY2(shown.startsWith(QStringLiteral("提示|%1|").arg(QMessageBox::Information))
                     && shown.contains(QLatin1String("Cfg.ini")),
                 qPrintable(shown));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        // Both ways out are covered: the cancel button, and Esc pressed inside a field.
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, escape);
        TfrmOffSet dialog(m_page);
        const int result = execAnswering(dialog, [&](TfrmOffSet &shown) {
            typeInto(field(shown, "edtOffSetX"), QStringLiteral("4.5"));
            if (escape)
                QTest::keyClick(field(shown, "edtOffSetX"), Qt::Key_Escape);
            else
                QTest::mouseClick(shown.findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // Cancelling leaves the settings file without content and the page at its starting offset
        // of 5.
        QVERIFY(m_fixture->folder.read("Cfg.ini").isEmpty());
        QCOMPARE(m_page->OffSetX(), 5.0);
    }

    void enterWalksTheFieldsToTheButton()
    {
        TfrmOffSet dialog(m_page);
        QStringList visited;
        const int result = execAnswering(dialog, [&](TfrmOffSet &) {
            for (int i = 0; i < 4; ++i) {
                // Records where the focus is before each Return, so the list shows the order
                // Return walks.
                visited << QApplication::focusWidget()->objectName();
                // edtLandscapeY is the fourth stop; three Returns in all take the focus from it
                // across two fields left out of visited and on to btnOK.
                if (i == 3) {
                    // The adjustment the readings gave is walked too.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            visited << QApplication::focusWidget()->objectName();
            // Return on the focused OK button accepts the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(visited, (QStringList{"edtOffSetX", "edtOffSetY", "edtLandscapeX", "edtLandscapeY", "btnOK"}));
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // A printer's profile: the readings of both sheets are all the clerk
    // enters; OK writes them into the printer's own section in one go, the
    // workstation's keys untouched, and the page, printing on that printer,
    // shows its offsets.
    void readingsGoToThePrintersProfile()
    {
        m_fixture->folder.write("Cfg.ini", "[PrintSet]\nOffSetX=3\n");
        TfrmOffSet dialog(m_page);
        // Two printers, with 针式 chosen as current; it has no saved profile yet.
        dialog.SetPrinters({QStringLiteral("Laser"), QStringLiteral("针式")}, QStringLiteral("针式"));
        const int result = execAnswering(dialog, [&](TfrmOffSet &shown) {
            QCOMPARE(shown.findChild<QComboBox *>("cbbPrinter")->currentText(), QStringLiteral("针式"));
            // Without a profile it starts from the workstation's offsets.
            QCOMPARE(field(shown, "edtOffSetX")->value(), 3.0);
            typeInto(field(shown, "edtOffSetX"), QStringLiteral("10"));
            typeInto(field(shown, "edtOffSetY"), QStringLiteral("10"));
            typeInto(field(shown, "edtLandscapeX"), QStringLiteral("10"));
            typeInto(field(shown, "edtLandscapeY"), QStringLiteral("10"));
            // With all four readings at 10, the dialog is expected to derive these two adjustments
            // itself; none of them is typed.
            QCOMPARE(field(shown, "edtAbeamX")->value(), 0.0);
            QCOMPARE(field(shown, "edtAbeamY")->value(), -20.0);
            typeInto(field(shown, "edtScaleY"), QStringLiteral("1.004"));
            QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        PrinterProfile profile;
        QVERIFY(ReadPrinterProfile(QStringLiteral("针式"), &profile));
        // Values as checked here: the typed offsets 10 and 10, the derived 0 and -20, an untouched
        // scale of 1 and the typed 1.004.
        QCOMPARE(profile, (PrinterProfile{10, 10, 0, -20, 1, 1.004}));
        // The workstation's [PrintSet] OffSetX still reads 3, and Laser, never selected, gets no
        // profile.
        QCOMPARE(ReadOffSet(true), 3.0);
        QVERIFY(!ReadPrinterProfile(QStringLiteral("Laser"), &profile));
    }

    // Copied to another printer, then deleted there: that printer is back
    // to what it printed by before.
    void aProfileIsCopiedAndDeleted()
    {
        // Laser starts with a saved profile, so Delete is enabled while it is selected.
        WritePrinterProfile(QStringLiteral("Laser"), PrinterProfile{2, 3, 4, 5, 1, 1});
        TfrmOffSet dialog(m_page);
        dialog.SetPrinters({QStringLiteral("Laser"), QStringLiteral("针式")}, QStringLiteral("Laser"));
        execAnswering(dialog, [&](TfrmOffSet &shown) {
            auto *list = shown.findChild<QComboBox *>("cbbPrinter");
            QVERIFY(shown.findChild<QPushButton *>("btnDelete")->isEnabled());
            // Set up before the click because Copy opens a modal QInputDialog that blocks; this
            // answers it by choosing 针式 as the target.
            ModalAnswer<QInputDialog> choose([](QInputDialog *asked) {
                asked->setTextValue(QStringLiteral("针式"));
                asked->accept();
            });
            QTest::mouseClick(shown.findChild<QPushButton *>("btnCopy"), Qt::LeftButton);
            QCOMPARE(list->currentText(), QStringLiteral("针式"));
            // 5 is the fourth value of Laser's profile, now shown for 针式.
            QCOMPARE(field(shown, "edtAbeamY")->value(), 5.0);
            AnsweringMessage([&] { QTest::mouseClick(shown.findChild<QPushButton *>("btnDelete"), Qt::LeftButton); });
            // After deletion the fields fall back to the workstation offsets, 5 with nothing in
            // the file, and Delete turns off since the selection has no profile.
            QCOMPARE(field(shown, "edtOffSetX")->value(), 5.0);
            QVERIFY(!shown.findChild<QPushButton *>("btnDelete")->isEnabled());
            shown.reject();
        });
        PrinterProfile profile;
        // Checked after reject: 针式 ends without a profile while Laser keeps its own and stays the
        // only profiled printer.
        QVERIFY(!ReadPrinterProfile(QStringLiteral("针式"), &profile));
        QVERIFY(ReadPrinterProfile(QStringLiteral("Laser"), &profile));
        QCOMPARE(ProfiledPrinters(), QStringList{QStringLiteral("Laser")});
    }

    // A bar of the calibration page measured with a ruler: 50 mm printed
    // as 50.2 mm make the scale along that paper direction 50 / 50.2 of
    // what the page was printed with; in landscape the level bar runs along
    // the portrait feed.
    void aMeasuredBarCorrectsTheScale_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<PrinterProfile>("written");
        // 50 / 50.2 = 0.99602. Portrait corrects the X scale, 1 × 0.99602 ≈ 0.996; landscape
        // corrects the Y scale, 1.002 × 0.99602 ≈ 0.998; the other scale keeps its value.
        QTest::newRow("portrait") << 0 << PrinterProfile{1, 2, 0, 0, 0.996, 1.002};
        QTest::newRow("landscape") << 1 << PrinterProfile{1, 2, 0, 0, 1, 0.998};
    }
    void aMeasuredBarCorrectsTheScale()
    {
        QFETCH(int, direction);
        QFETCH(PrinterProfile, written);
        // Set on the page before the dialog is built; it decides which scale the measured bar
        // corrects.
        m_page->setPrintDir(direction);
        WritePrinterProfile(QStringLiteral("针式"), PrinterProfile{1, 2, 0, 0, 1, 1.002});
        TfrmOffSet dialog(m_page);
        dialog.SetPrinters({QStringLiteral("针式")}, QStringLiteral("针式"));
        execAnswering(dialog, [&](TfrmOffSet &shown) {
            typeInto(field(shown, "edtMeasuredX"), QStringLiteral("50.2"));
            QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        PrinterProfile profile;
        QVERIFY(ReadPrinterProfile(QStringLiteral("针式"), &profile));
        QCOMPARE(profile, written);
    }
};

// Generates main with a QApplication, which these widget tests need; the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestOffsetDialog)
#include "tst_offsetdialog.moc"
