#pragma once
#include "common/Geometry.h"

#include <QDomDocument>
#include <QHash>
#include <QStringList>
#include <QUndoCommand>

namespace qm {

class TfrmPage;
class TQmControl;

// The steps of edit mode that Ctrl+Z takes back. Every step names controls
// by their Name (unique on a page), never by pointer: a control deleted and
// brought back is a new object with the same name. Each step is pushed once
// its change is made, so the first redo does nothing.

// What a page's stacking and Enter order are, by control name.
struct PageOrder {
    QStringList stack;
    QStringList tabs;
    static PageOrder Of(const TfrmPage &page);
    void RestoreOn(TfrmPage &page) const;
};

// The control of the page so named; the page itself for an empty name.
QObject *PageObjectNamed(TfrmPage &page, const QString &name);

// Why `control` may not be renamed `name`, in the clerk's words: every
// control answers to a name of its own, so empty names and names another
// control of the page has (in any letter case) are refused; `current` is the
// name it keeps then. Empty when the name is fine.
QString NameRefusal(const TfrmPage *page, const QObject *control, const QString &name, const QString &current);

// Called after a step was undone or redone: handles, tags and the panel
// follow the page again.
using AfterStep = std::function<void()>;

class DesignCommand : public QUndoCommand {
public:
    DesignCommand(TfrmPage &page, const QString &text, AfterStep after);
    void undo() final;
    void redo() final;

protected:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    TfrmPage &m_page;

private:
    AfterStep m_after;
    bool m_done = true;
};

// Controls moved or resized: their bounds before and after, by name.
class GeometryCommand : public DesignCommand {
public:
    // `merges`: a run of such steps of one name over the same controls
    // (arrow keys pressed one after another) is one step.
    GeometryCommand(TfrmPage &page, const QString &text, QHash<QString, MMRect> before, QHash<QString, MMRect> after,
                    AfterStep afterStep, bool merges = false);
    int id() const override { return m_merges ? 2 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void Undo() override { apply(m_before); }
    void Redo() override { apply(m_after); }

private:
    void apply(const QHash<QString, MMRect> &bounds);
    QHash<QString, MMRect> m_before;
    QHash<QString, MMRect> m_after;
    bool m_merges;
};

// One property of a control (or of the page, name empty) edited in the
// panel, as text. A run of edits of the same row is one step.
class PropertyCommand : public DesignCommand {
public:
    PropertyCommand(TfrmPage &page, const QString &control, const QString &path, const QString &before,
                    const QString &after, AfterStep afterStep);
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void Undo() override;
    void Redo() override;

private:
    bool renames() const;
    void write(const QString &owner, const QString &text);
    QString m_nameBefore;
    QString m_nameAfter;
    QString m_path;
    QString m_before;
    QString m_after;
};

// One property of several controls edited at once in the panel: each
// control's text before and after, by name. A run of edits of the same row
// for the same controls is one step.
class GroupPropertyCommand : public DesignCommand {
public:
    struct Change {
        QString control;
        QString before;
        QString after;
    };
    GroupPropertyCommand(TfrmPage &page, const QString &path, QList<Change> changes, AfterStep afterStep);
    int id() const override { return 2; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void Undo() override;
    void Redo() override;

private:
    QString m_path;
    QList<Change> m_changes;
};

// Controls that came onto the page (placed) or left it (deleted): their
// elements, and the page's order with them.
class ControlsCommand : public DesignCommand {
public:
    ControlsCommand(TfrmPage &page, const QString &text, bool added, QDomDocument elements, PageOrder withThem,
                    AfterStep afterStep);

protected:
    void Undo() override { m_added ? remove() : bringBack(); }
    void Redo() override { m_added ? bringBack() : remove(); }

private:
    void bringBack();
    void remove();
    bool m_added;
    QDomDocument m_elements;
    PageOrder m_withThem;
};

// The picture of a picture control chosen or cleared in its dialog.
class PictureCommand : public DesignCommand {
public:
    PictureCommand(TfrmPage &page, const QString &control, QByteArray before, QByteArray after, AfterStep afterStep);

protected:
    void Undo() override { apply(m_before); }
    void Redo() override { apply(m_after); }

private:
    void apply(const QByteArray &jpeg);
    QString m_control;
    QByteArray m_before;
    QByteArray m_after;
};

// The Enter order set in its dialog, or controls brought to the front or
// sent to the back.
class OrderCommand : public DesignCommand {
public:
    OrderCommand(TfrmPage &page, const QString &text, PageOrder before, PageOrder after, AfterStep afterStep);

protected:
    void Undo() override { m_before.RestoreOn(m_page); }
    void Redo() override { m_after.RestoreOn(m_page); }

private:
    PageOrder m_before;
    PageOrder m_after;
};

} // namespace qm
