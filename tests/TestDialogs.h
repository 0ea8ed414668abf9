#pragma once
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <qnamespace.h>

#include <deque>
#include <functional>

class QFileDialog;

// Chooses `path` in Qt's own file dialog and accepts it, as a clerk typing
// the name would. (QFileDialog::selectFile leaves the name box alone while
// that box has the focus, which it gets at a time of the window system's
// choosing, so a chosen file could go unnoticed and the dialog stay open.)
void ChooseFile(QFileDialog *dialog, const QString &path);

// Runs `act` and answers the first message box that comes up meanwhile by
// pressing `key` in it. Returns "caption|icon|text" of that box, empty when
// none came up. The answering timer dies with the call, so it never fires
// into a later test.
QString AnsweringMessage(const std::function<void()> &act, Qt::Key key = Qt::Key_Enter);

// Runs `answer` on the first popup menu or modal window of class T that comes
// up while the object lives; the timer dies with the object, so it never
// answers into a later test.
template <typename T = QWidget>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            T *shown = qobject_cast<T *>(QApplication::activePopupWidget());
            if (!shown)
                shown = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!shown || m_done)
                return;
            m_done = true;
            m_answer(shown);
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<void(T *)> m_answer;
    QTimer m_timer;
    bool m_done = false;
};

// Runs `answer` on every new modal window of class T that comes up while the
// object lives, in the order they come (a message box, then the next one its
// answer brings up); the timer dies with the object.
template <typename T>
class ModalAnswerEach {
public:
    explicit ModalAnswerEach(std::function<void(T *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            T *shown = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!shown || shown == m_last)
                return;
            m_last = shown;
            m_answer(shown);
        });
        m_timer.start();
    }

private:
    std::function<void(T *)> m_answer;
    QTimer m_timer;
    QPointer<T> m_last;
};

// Answers the modal dialogs that come up, one answer per new dialog, in the
// order given. The timer dies with the object, so no answer leaks into the
// next test.
class ModalAnswers {
public:
    using Answer = std::function<void(QWidget *)>;
    ModalAnswers();
    void add(Answer answer) { m_answers.push_back(std::move(answer)); }
    bool allUsed() const { return m_answers.empty(); }

private:
    void answerNext();

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_last;
};

// An answer that presses `key` in the dialog; for a message box, `text`
// receives "caption|text" first.
ModalAnswers::Answer PressKey(Qt::Key key, QString *text = nullptr);
