#pragma once
#include "tests/TestProgramFolder.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace qm {
class TfrmPage;
class TQmControl;
}

// A control as the designer places it: created by class name on the page,
// named, with its class's initial values (events bound to the page).
qm::TQmControl *PlaceControl(qm::TfrmPage &page, const QString &className, const QString &name);

// A fresh program folder with the field controls registered and the control
// description loaded; the description goes with the folder.
struct DescribedFolder : TestProgramFolder {
    DescribedFolder();
    ~DescribedFolder();
};

// What a test of the page stands on: a fresh program folder with the field
// controls registered and the control description loaded, and a shown view
// of `viewSize` holding the page. All of it goes when the fixture goes.
struct PageFixture {
    explicit PageFixture(const QSize &viewSize = QSize(1000, 800));
    ~PageFixture();
    PageFixture(const PageFixture &) = delete;
    PageFixture &operator=(const PageFixture &) = delete;

    DescribedFolder folder;
    std::unique_ptr<QWidget> view;
    qm::TfrmPage *page = nullptr;
};
