#pragma once
#include <QDialog>

namespace qm {

// "关于本软件": the program picture, name, version, maker and web address.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    static QString VersionText();
    static QString WebAddress();
};

} // namespace qm
