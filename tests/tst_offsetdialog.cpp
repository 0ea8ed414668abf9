#include "common/Settings.h"
#include "page/TDrawPanel.h"
#include "page/Unt_Page.h"
#include "page/Unt_PageOffSet.h"
#include "tests/TestDialogs.h"
#include "tests/TestPage.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qm;

namespace {

constexpr int kRuler = 19;

// Runs `answer` once the dialog is up and shown; the timer dies with the
// call, so it never answers into a later test.
int execAnswering(TfrmOffSet &dialog, const std::function<void(TfrmOffSet &)> &answer)
{
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        answer(dialog);
    });
    return dialog.exec();
}

QDoubleSpinBox *field(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QDoubleSpinBox *>(name);
}

void typeInto(QDoubleSpinBox *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The column of the horizontal ruler's red offset line.
int redLine(const TfrmPage &page)
{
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
    TfrmPage *m_page = nullptr;

private slots:
    void init()
    {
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
        QTest::newRow("thousands") << "1234.5" << 1234.5 << "OffSetX=1234.5";
    }
    void confirmedOffsetsGoToThePageAndTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, line);
        TfrmOffSet dialog(m_page);
        const int result = execAnswering(dialog, [&](TfrmOffSet &shown) {
            QCOMPARE(QApplication::focusWidget(), field(shown, "edtOffSetX"));
            typeInto(field(shown, "edtOffSetX"), typed);
            typeInto(field(shown, "edtAbeamY"), QStringLiteral("0.75"));
            QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_page->OffSetX(), value);
        QCOMPARE(m_page->OffSetY(), 5.0);
        const QString file = QString::fromLatin1(m_fixture->folder.read("Cfg.ini"));
        QVERIFY2(file.contains("[PrintSet]") && file.contains(line + "\n") && file.contains("OffSetY=5\n") &&
                     file.contains("AbeamX=0\n") && file.contains("AbeamY=0.75\n"),
                 qPrintable(file));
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
            shown = AnsweringMessage(
                [&] { QTest::mouseClick(open.findChild<QPushButton *>("btnOK"), Qt::LeftButton); });
            stayed = open.isVisible();
            open.reject();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(stayed);
        QVERIFY2(shown.startsWith(QStringLiteral("提示|%1|").arg(QMessageBox::Information))
                     && shown.contains(QLatin1String("Cfg.ini")),
                 qPrintable(shown));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("escape");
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
        QVERIFY(m_fixture->folder.read("Cfg.ini").isEmpty());
        QCOMPARE(m_page->OffSetX(), 5.0);
    }

    void enterWalksTheFieldsToTheButton()
    {
        TfrmOffSet dialog(m_page);
        QStringList visited;
        const int result = execAnswering(dialog, [&](TfrmOffSet &) {
            for (int i = 0; i < 4; ++i) {
                visited << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(visited, (QStringList{"edtOffSetX", "edtOffSetY", "edtAbeamX", "edtAbeamY", "btnOK"}));
        QCOMPARE(result, int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestOffsetDialog)
#include "tst_offsetdialog.moc"
