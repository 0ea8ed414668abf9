#pragma once
#include <QString>
#include <qnamespace.h>

#include <functional>

// Runs `act` and answers the first message box that comes up meanwhile by
// pressing `key` in it. Returns "caption|icon|text" of that box, empty when
// none came up. The answering timer dies with the call, so it never fires
// into a later test.
QString AnsweringMessage(const std::function<void()> &act, Qt::Key key = Qt::Key_Enter);
