#include "page/Unt_Page.h"

#include "common/Geometry.h"
#include "common/UpdatesLock.h"
#include "controls/TQmEditComboBox.h"
#include "controls/TQmImage.h"
#include "controls/TQmLabel.h"
#include "page/TDrawPanel.h"
#include "page/TargetBinding.h"
#include "page/TemplateDocument.h"
#include "page/ValuePropagation.h"
#include "page/WholeRepaint.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

#include <QApplication>
#include <QChildEvent>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Every control shown on a page that is on the screen makes Qt look for the
// widget under the mouse among all the page's children: building a big page
// so is quadratic. Children of a hidden page show with it, in one pass.
// The focus leaves the page first, so that hiding it moves the focus
// nowhere else in the window; the page takes it back when shown.
class HiddenWhileRebuilt {
public:
    explicit HiddenWhileRebuilt(QWidget *page)
        : m_page(page->isVisible() && !page->isWindow() ? page : nullptr)
    {
        if (!m_page)
            return;
        QWidget *focus = QApplication::focusWidget();
        m_hadFocus = focus && (focus == m_page || m_page->isAncestorOf(focus));
        if (m_hadFocus)
            focus->clearFocus();
        m_page->hide();
    }
    ~HiddenWhileRebuilt()
    {
        if (!m_page)
            return;
        m_page->show();
        RepaintWhole(m_page);
        if (m_hadFocus)
            m_page->setFocus();
    }
    HiddenWhileRebuilt(const HiddenWhileRebuilt &) = delete;
    HiddenWhileRebuilt &operator=(const HiddenWhileRebuilt &) = delete;

private:
    QWidget *m_page;
    bool m_hadFocus = false;
};

} // namespace

TfrmPage::TfrmPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    createRulers();
    m_horizontalBar = createScrollBar(Qt::Horizontal);
    m_verticalBar = createScrollBar(Qt::Vertical);
}

// The rulers and bars live on the view, which may free them first when it
// goes; otherwise they go with the page.
TfrmPage::~TfrmPage()
{
    delete m_horizontalRuler;
    delete m_verticalRuler;
    delete m_horizontalBar;
    delete m_verticalBar;
}

double TfrmPage::MMWidth() const
{
    followPixels();
    return m_placement.MM().width;
}

void TfrmPage::setMMWidth(double mm)
{
    followPixels();
    MMRect size = m_placement.MM();
    size.width = mm;
    m_placement.Set(size);
    placeSize();
    emit SizeWritten();
}

double TfrmPage::MMHeight() const
{
    followPixels();
    return m_placement.MM().height;
}

void TfrmPage::setMMHeight(double mm)
{
    followPixels();
    MMRect size = m_placement.MM();
    size.height = mm;
    m_placement.Set(size);
    placeSize();
    emit SizeWritten();
}

// Grab handles size the page by pixels: the millimetres follow.
void TfrmPage::followPixels() const
{
    const QRect pixels(QPoint(), size());
    if (m_placement.Started())
        m_placement.Follow(pixels);
    else
        m_placement.StartFrom(pixels, Scale());
}

void TfrmPage::placeSize()
{
    resize(m_placement.Place(Scale()).size());
    FitRulers();
}

void TfrmPage::LoadDocument(const QString &path)
{
    if (!QFile::exists(path)) {
        loadDocument({});
        return;
    }
    loadDocument([&] { return ReadTemplateDocument(*this, path); });
}

void TfrmPage::LoadDocumentBytes(const QByteArray &bytes, const QString &sourceName)
{
    loadDocument([&] { return ReadTemplateBytes(*this, bytes, sourceName); });
}

// Without `read`, the page is only cleared.
void TfrmPage::loadDocument(const std::function<DocumentReadResult()> &read)
{
    m_loading = true;
    struct LoadingReset {
        TfrmPage *page;
        ~LoadingReset()
        {
            page->m_loading = false;
            page->applyFocusChain();
        }
    } reset{this};
    setFocus();
    DocumentReadResult result;
    {
        // Updates come back while the page is still hidden: turned on again
        // on a page in view, they would mark every control for a repaint of
        // its own, and Qt clips each such repaint by all the controls above
        // it, quadratic in the controls.
        const HiddenWhileRebuilt hidden(this);
        const UpdatesLock lock(window());
        removeControls();
        if (!read)
            return;
        result = read();
        if (m_editMode)
            CreateNameTags();
    }
    if (result.focusCandidate)
        result.focusCandidate->setFocus();
    // Controls were created in document order; the saved Enter order comes
    // back by applying the recorded places from the last one down.
    for (auto it = result.tabOrders.crbegin(); it != result.tabOrders.crend(); ++it)
        if (it->second)
            SetTabOrderOf(it->second, it->first);
    if (result.background)
        result.background->lower();
}

void TfrmPage::SaveDocument(const QString &path, bool withValues)
{
    RemoveNameTags();
    WriteTemplateDocument(*this, path, withValues);
    // A binding may name a kind the store lacks (made on another workstation,
    // or deleted since): saving the page registers it, storing no value.
    {
        const TargetStore::SaveHold hold(store());
        for (TQmControl *control : ControlsInDocumentOrder())
            SaveBoundValue(*control, false);
    }
    store().SaveHeldChanges();
}

// The page is hidden while its controls go: freed one by one on a page in
// view, each would be cut out of what the screen shows.
void TfrmPage::ClearPage()
{
    setFocus();
    const HiddenWhileRebuilt hidden(this);
    removeControls();
}

void TfrmPage::removeControls()
{
    RemoveNameTags();
    const QList<TQmControl *> controls = findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        delete *it;
    m_tabList.clear();
    m_tabListStale = false;
    emit Cleared();
}

QList<TQmControl *> TfrmPage::ControlsInDocumentOrder() const
{
    QList<TQmControl *> windowless;
    QList<TQmControl *> windowed;
    for (QObject *child : children())
        if (auto *control = qobject_cast<TQmControl *>(child))
            (control->IsWindowed() ? windowed : windowless) << control;
    return windowless + windowed;
}

TQmControl *TfrmPage::NewControl(const QString &className)
{
    if (!IsFieldControlClass(className))
        return nullptr;
    auto *control = static_cast<TQmControl *>(CreateByClassName(className, this));
    control->setParent(this);
    control->ApplyZoom();
    AdoptControl(control);
    control->show();
    return control;
}

TQmControl *TfrmPage::CreateControl(const QString &className, const QPoint &at)
{
    TQmControl *control = nullptr;
    {
        const UpdatesLock lock(this);
        control = NewControl(className);
        if (!control)
            return nullptr;
        control->move(at);
        control->setName(NewControlName());
        if (control->IsWindowed())
            control->setTabOrder(int(m_tabList.size()) - 1);
        UpdateNameTag(control, true);
        ApplyInitialValues(control, this);
        // A label without words would not show on the page at all: it
        // starts with its name, which the clerk then overwrites.
        if (auto *label = qobject_cast<TQmLabel *>(control); label && label->Text().isEmpty())
            label->setText(control->Name());
    }
    update();
    return control;
}

void TfrmPage::AdoptControl(TQmControl *control)
{
    if (control->IsWindowed()) {
        // The chain already runs through the others in order: the new last
        // one only joins its end, so placing controls one by one stays linear.
        pruneTabList();
        TQmControl *last = m_tabList.last();
        m_tabList.append(control);
        if (!m_loading && last)
            QWidget::setTabOrder(last, control);
        return;
    }
    // Looking for the lowest windowed control anew for each windowless one
    // would make reading a document quadratic in its controls.
    if (!m_lowestWindowed && m_tabList.size() > 0)
        for (QObject *child : children()) {
            auto *other = qobject_cast<TQmControl *>(child);
            if (other && other->IsWindowed()) {
                m_lowestWindowed = other;
                break;
            }
        }
    if (m_lowestWindowed)
        control->stackUnder(m_lowestWindowed);
}

namespace {

int layerOf(const TQmControl *control)
{
    if (const auto *picture = qobject_cast<const TQmImage *>(control); picture && picture->IsBack() == 1)
        return 0;
    return control->IsWindowed() ? 2 : 1;
}

} // namespace

void TfrmPage::Restack(TQmControl *control, bool toFront)
{
    const int layer = layerOf(control);
    QList<TQmControl *> stack = findChildren<TQmControl *>(Qt::FindDirectChildrenOnly);
    stack.removeOne(control);
    // The control goes right below the first one that is to stay above it.
    const auto above = std::find_if(stack.cbegin(), stack.cend(), [layer, toFront](const TQmControl *other) {
        return toFront ? layerOf(other) > layer : layerOf(other) >= layer;
    });
    if (above != stack.cend())
        control->stackUnder(*above);
    else
        control->raise();
    // The lowest windowed control is looked for again when next needed.
    m_lowestWindowed = nullptr;
}

void TfrmPage::SetEditMode(bool on)
{
    if (on == m_editMode)
        return;
    for (TQmEditComboBox *combo : findChildren<TQmEditComboBox *>(Qt::FindDirectChildrenOnly))
        combo->ClearSelection();
    m_editMode = on;
    if (on)
        CreateNameTags();
    else
        RemoveNameTags();
    emit EditModeChanged(on);
}

void TfrmPage::ControlKeyState(bool down)
{
    m_keepTool = down;
    if (!down)
        emit KeepToolReleased();
}

void TfrmPage::PostComboChange(TQmControl *combo)
{
    QMetaObject::invokeMethod(
        this,
        [combo = QPointer<TQmControl>(combo)] {
            if (combo)
                combo->OnChange().Fire(combo);
        },
        Qt::QueuedConnection);
}

QString TfrmPage::NewControlName() const
{
    return NewControlNames(1).constFirst();
}

// Free numbers are found among the first n + count, n the numbered
// controls: ticking them off keeps placing a control linear in the page's
// controls.
QStringList TfrmPage::NewControlNames(int count) const
{
    QList<int> numbers;
    for (const TQmControl *control : findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        bool isNumber = false;
        const int number = control->Name().mid(2).toInt(&isNumber);
        if (isNumber)
            numbers << number;
    }
    const qsizetype last = numbers.size() + count;
    std::vector<bool> taken(size_t(last) + 1);
    for (int number : numbers)
        if (number >= 1 && number <= last)
            taken[size_t(number)] = true;
    QStringList names;
    for (int k = 1; names.size() < count; ++k)
        if (!taken[size_t(k)])
            names << QStringLiteral("Qm%1").arg(k);
    return names;
}

void TfrmPage::NotifyEvent(QObject *sender)
{
    auto *control = qobject_cast<TQmControl *>(sender);
    if (control && control->parentWidget() == this)
        PropagateChange(control);
}

QStringList TfrmPage::HandlerNames() const
{
    return {QStringLiteral("NotifyEvent"), QStringLiteral("ChooseTarget"), QStringLiteral("RefreshTarget"),
            QStringLiteral("ComboSelectTarget")};
}

void TfrmPage::ComboSelectTarget(QObject *sender)
{
    auto *combo = qobject_cast<TQmControl *>(sender);
    if (!combo || combo->parentWidget() != this)
        return;
    if (auto *bound = qobject_cast<TQmEditComboBox *>(combo))
        FillBindingGroup(*this, bound->Target(), SameRecordValues(*bound));
    PostComboChange(combo);
}

void TfrmPage::ChooseTarget(QObject *sender, EventArgs &args)
{
    auto *control = qobject_cast<TQmControl *>(sender);
    if (args.key == Qt::Key_F2 && control && control->parentWidget() == this)
        ChooseRecordFor(*this, *control);
}

void TfrmPage::RefreshTarget(QObject *sender)
{
    auto *combo = qobject_cast<TQmEditComboBox *>(sender);
    if (combo && combo->parentWidget() == this)
        combo->setTarget(combo->Target());
}

void TfrmPage::RunHandler(const QString &name, QObject *sender, EventArgs &args)
{
    if (name == QLatin1String("NotifyEvent"))
        NotifyEvent(sender);
    else if (name == QLatin1String("ComboSelectTarget"))
        ComboSelectTarget(sender);
    else if (name == QLatin1String("ChooseTarget"))
        ChooseTarget(sender, args);
    else if (name == QLatin1String("RefreshTarget"))
        RefreshTarget(sender);
}

int TfrmPage::TabOrderOf(const TQmControl *control) const
{
    if (!isOnPage(control))
        return -1;
    pruneTabList();
    return m_tabList.placeOf(control);
}

void TfrmPage::SetTabOrderOf(TQmControl *control, int order)
{
    pruneTabList();
    m_tabList.move(control, order);
    applyFocusChain();
}

// Only a child leaving the page can leave a control in the Enter order that
// no longer belongs there, so the order is looked through only after one did.
void TfrmPage::pruneTabList() const
{
    if (!m_tabListStale)
        return;
    m_tabList.retain([this](TQmControl *control) { return isOnPage(control); });
    m_tabListStale = false;
}

void TfrmPage::childEvent(QChildEvent *event)
{
    QObject *child = event->child();
    if (event->added()) {
        indexName(child, child->objectName());
        connect(child, &QObject::objectNameChanged, this, [this, child](const QString &name) {
            unindexName(child);
            indexName(child, name);
            // A renamed control's tag reads its new name at once.
            if (auto *control = qobject_cast<QWidget *>(child); control && NameTagOf(control))
                UpdateNameTag(control, false);
        });
    } else if (event->removed()) {
        m_tabListStale = true;
        unindexName(child);
        disconnect(child, &QObject::objectNameChanged, this, nullptr);
    }
    QWidget::childEvent(event);
}

void TfrmPage::indexName(QObject *child, const QString &name)
{
    const QString key = name.toCaseFolded();
    m_nameOf.insert(child, key);
    m_byName[key] << child;
}

void TfrmPage::unindexName(const QObject *child)
{
    const auto found = m_nameOf.constFind(child);
    if (found == m_nameOf.constEnd())
        return;
    QList<QObject *> &named = m_byName[found.value()];
    named.removeOne(child);
    if (named.isEmpty())
        m_byName.remove(found.value());
    m_nameOf.erase(found);
}

TQmControl *TfrmPage::ControlNamed(const QString &name) const
{
    const QList<QObject *> named = m_byName.value(name.toCaseFolded());
    QList<TQmControl *> controls;
    for (QObject *child : named)
        if (auto *control = qobject_cast<TQmControl *>(child))
            controls << control;
    if (controls.size() <= 1)
        return controls.value(0);
    // Names alike but for letter case: the first in stacking order wins.
    for (QObject *child : children())
        if (controls.contains(child))
            return static_cast<TQmControl *>(child);
    return nullptr;
}

// A control the designer deleted leaves the page at once and is freed a
// moment later.
bool TfrmPage::isOnPage(const TQmControl *control) const
{
    return control && control->parentWidget() == this;
}

void TfrmPage::applyFocusChain()
{
    // A document sets many TabOrders; the chain is laid once it is read.
    if (m_loading)
        return;
    pruneTabList();
    const QList<TQmControl *> order = m_tabList.controls();
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace qm
