#pragma once
// The library as the suites of the main window see it: an index and its
// template documents written into a test program folder, the side bar's
// groups and links found by caption and by place, and the modal dialogs
// the library commands bring up answered in turn.
#include "tests/TestDialogs.h"
#include "tests/TestProgramFolder.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace qm {
class TdxSideBar;
class TfrmMain;
struct TNavBarGroup;
struct TNavBarLink;
}

// Types a name into the name dialog and confirms with Enter.
ModalAnswers::Answer TypeName(const QString &name, QString *caption = nullptr, QString *preset = nullptr);
// Types a path into a file dialog and confirms it.
ModalAnswers::Answer ChooseFile(const QString &path);

// A template document with one edit "Qm1" whose text is `marker`.
QByteArray TemplateDocument(const QString &marker);

struct KindSpec {
    QString caption;
    QStringList templates; // each template's caption is also its File and its page marker
};

// The index with the fixed kind first (holding copies of `fixedCopies`) and
// the given kinds; every template gets its document. Kind IDs are
// "{ID-" + caption + "}", the fixed kind's "{FIXED}".
void WriteLibrary(const TestProgramFolder &folder, const QList<KindSpec> &kinds, const QStringList &fixedCopies = {});

// What the index file holds now: per kind its caption and its templates'
// captions, "*" marking the fixed kind.
QStringList IndexOnDisk(const TestProgramFolder &folder);

// The text of the page's "Qm1", the marker of the template shown.
QString PageMarker(const qm::TfrmMain &window);

qm::TNavBarGroup *GroupNamed(const qm::TdxSideBar *bar, const QString &caption);
qm::TNavBarLink *LinkNamed(const qm::TdxSideBar *bar, const QString &group, const QString &caption);
QStringList CaptionsOf(const qm::TNavBarGroup *group);

// Points of the side bar where a link, a group's header or nothing lies;
// (-1, -1) when there is none.
QPoint LinkPoint(const qm::TdxSideBar *bar, const qm::TNavBarLink *link);
QPoint HeaderPoint(const qm::TdxSideBar *bar, const qm::TNavBarGroup *group);
QPoint EmptyPoint(const qm::TdxSideBar *bar);

// A program folder with the field controls, the control description and
// the store loaded, the library written, and the main window shown on it.
struct LibraryWindow {
    LibraryWindow(const QList<KindSpec> &kinds, const QStringList &fixedCopies = {});
    ~LibraryWindow();
    qm::TdxSideBar *bar() const;

    // The library menu opened by a right click at `point`; null when none.
    QMenu *openMenuAt(const QPoint &point);
    // Opens the library menu at `point` (on a link, on a kind's header) and
    // clicks the item named `action` there.
    void choose(const QPoint &point, const QString &action);
    void chooseOnLink(const QString &group, const QString &link, const QString &action);
    void chooseOnKind(const QString &group, const QString &action);

    TestProgramFolder folder;
    std::unique_ptr<qm::TfrmMain> window;
};
