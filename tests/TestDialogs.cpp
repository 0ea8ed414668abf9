#include "tests/TestDialogs.h"

#include <QApplication>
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
        answer.stop();
        shown = box->windowTitle() + QLatin1Char('|') + QString::number(box->icon()) + QLatin1Char('|') + box->text();
        QTest::keyClick(box, key);
    });
    answer.start();
    act();
    return shown;
}
