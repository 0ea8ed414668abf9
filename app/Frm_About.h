#pragma once
#include <QDialog>
#include <QUrl>

namespace qm {

// "关于本软件": the program picture, name, version, what it is for, and a
// link to the help shipped in the program folder.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    static QString VersionText();
    static QUrl HelpAddress();
};

} // namespace qm
