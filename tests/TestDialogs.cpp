/*
 * Answers Qt modal dialogs from timers, because the code under test blocks in each dialog's own
 * event loop and only timer events reach the test meanwhile. AnsweringMessage answers one message
 * box during a single call. ModalAnswers takes one queued answer for each newly seen modal window
 * and remembers the last window, so none is answered twice.
 */
#include "tests/TestDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

QString AnsweringMessage(const std::function<void()> &act, Qt::Key key)
{
    QString shown;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first makes sure only this one box is answered.
        answer.stop();
        shown = box->windowTitle() + QLatin1Char('|') + QString::number(box->icon()) + QLatin1Char('|') + box->text();
        QTest::keyClick(box, key);
    });
    answer.start();
    act();
    return shown;
}

ModalAnswers::ModalAnswers()
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answerNext(); });
    m_timer.start();
}

void ModalAnswers::answerNext()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_last || m_answers.empty())
        return;
    m_last = modal;
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // Queued, so that a dialog the answer brings up is answered by the
    // timer too: Qt never re-enters a timer whose slot is running.
    QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(
        qApp, [answer = std::move(answer), target] { if (target) answer(target); }, Qt::QueuedConnection);
}

ModalAnswers::Answer PressKey(Qt::Key key, QString *text)
{
    return [=](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && text)
            *text = box->windowTitle() + QLatin1Char('|') + box->text();
        QTest::keyClick(dialog, key);
    };
}

void ChooseFile(QFileDialog *dialog, const QString &path)
{
    // This lookup only finds the name box in Qt's widget-based dialog, not in a native one.
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog *>(dialog)->accept();
}
