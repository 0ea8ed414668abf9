#pragma once
#include "controls/TQmControl.h"
#include "designer/EventBinding.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace qm {

// The one template page: a template is shown, filled in and designed on it.
// Opening a template clears it and rebuilds it from a template document.
class TfrmPage : public QWidget, public HandlerReceiver, public TabOrderHost {
    Q_OBJECT
    Q_PROPERTY(double MMWidth READ MMWidth WRITE setMMWidth)
    Q_PROPERTY(double MMHeight READ MMHeight WRITE setMMHeight)
    Q_PROPERTY(int PrintDir READ PrintDir WRITE setPrintDir)
    Q_PROPERTY(double OffSetX READ OffSetX WRITE setOffSetX)
    Q_PROPERTY(double OffSetY READ OffSetY WRITE setOffSetY)
    Q_PROPERTY(bool Loading READ Loading WRITE setLoading)
public:
    explicit TfrmPage(QWidget *parent = nullptr);

    double MMWidth() const;
    void setMMWidth(double mm);
    double MMHeight() const;
    void setMMHeight(double mm);
    int PrintDir() const { return m_printDir; }
    void setPrintDir(int direction) { m_printDir = direction; }
    double OffSetX() const { return m_offSetX; }
    void setOffSetX(double mm) { m_offSetX = mm; }
    double OffSetY() const { return m_offSetY; }
    void setOffSetY(double mm) { m_offSetY = mm; }
    bool Loading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

    // Clears the page and builds it from the template document at `path`; a
    // path without a file leaves the page empty. Throws QmError when the
    // document cannot be read; the controls read so far stay.
    void LoadDocument(const QString &path);
    // Writes the page as a template document; with values for a print
    // snapshot. Throws QmError naming the file when it cannot be written.
    void SaveDocument(const QString &path, bool withValues);
    // Frees every control of the page.
    void ClearPage();

    // The field controls in the order a document lists them: those without a
    // window of their own first, then the windowed ones, each group from the
    // bottom of the stack to the top.
    QList<TQmControl *> ControlsInDocumentOrder() const;
    // Takes a control created on the page into the Enter order and keeps
    // labels and pictures below the windowed controls.
    void AdoptControl(TQmControl *control);

    // Handlers that documents may bind to control events by name.
    QStringList HandlerNames() const override;
    void RunHandler(const QString &name, QObject *sender, EventArgs &args) override;

    int TabOrderOf(const TQmControl *control) const override;
    void SetTabOrderOf(TQmControl *control, int order) override;

private:
    void applyFocusChain();
    void pruneTabList();

    QList<QPointer<TQmControl>> m_tabList;
    int m_printDir = 0;
    double m_offSetX = 5;
    double m_offSetY = 5;
    bool m_loading = false;
};

} // namespace qm
