/*
 * Combo-box editors for the property panel. TQmComboBox remembers the last chosen text and runs
 * every refill through keepingChoice, so filling fires no change; TQmFontSet and TQmImgCombobox
 * fill it with font names and numbered pictures. TcxCheckComboBox keeps check boxes in the combo's
 * model and fires its change only when the joined checked texts differ from the last seen.
 */
#include "designer/ListEditors.h"

#include "common/DelimitedText.h"
#include "common/ProgramFolder.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace qm {

namespace {

// QComboBox::addItem stores its user data under Qt::UserRole, so the pictures setImages adds are
// read back with this role.
constexpr int kPictureRole = Qt::UserRole;

// Rows of a picture list show their picture alone, one pixel in from the
// row's corner, at its natural size.
class PictureDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->drawPixmap(option.rect.topLeft() + QPoint(1, 1), index.data(kPictureRole).value<QPixmap>());
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // One pixel of margin on each side: a 16×16 picture makes an 18×18 row.
        return index.data(kPictureRole).value<QPixmap>().size() + QSize(2, 2);
    }
};

int findItem(const QComboBox *combo, const QString &text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Long item texts must not widen the panel's column.
void keepNarrow(QComboBox *combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    fitEditorToRow(combo);
}

} // namespace

TQmComboBox::TQmComboBox(QWidget *owner)
    : QComboBox(owner)
    , m_properties(new DropDownProperties(this))
{
    keepNarrow(this);
    // Runs for changes by the clerk and the program alike unless signals are blocked, so m_choice
    // follows each unblocked change of the chosen item.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        m_choice = currentText();
        m_properties->FireChange();
    });
}

QString TQmComboBox::DelimitedText() const
{
    QString text;
    for (int i = 0; i < count(); ++i)
        text += itemText(i) + QLatin1Char('\n');
    return text;
}

void TQmComboBox::setDelimitedText(const QString &text)
{
    keepingChoice([&] {
        QComboBox::clear();
        QComboBox::addItems(SplitDelimited(text, u','));
    });
}

void TQmComboBox::setStrIndex(const QString &text)
{
    const int index = findItem(this, text);
    // m_choice is set here as well, since setCurrentIndex signals nothing when the index is
    // already the one asked for.
    m_choice = index < 0 ? QString() : itemText(index);
    setCurrentIndex(index);
}

void TQmComboBox::clearItems()
{
    keepingChoice([this] { QComboBox::clear(); });
}

void TQmComboBox::addItem(const QString &text)
{
    keepingChoice([&] { QComboBox::addItem(text); });
}

void TQmComboBox::showPopup()
{
    // Fired before the list opens, so a handler refilling through clearItems and addItem has its
    // new items shown.
    m_properties->FireDropDown();
    QComboBox::showPopup();
}

template <typename Change>
void TQmComboBox::keepingChoice(Change change)
{
    // The blocker lives until the function returns, so restoreChoice is silent too and cannot
    // overwrite m_choice: with "Red" chosen, clearItems leaves index -1 but m_choice "Red", and a
    // later addItem("red") chooses it again.
    const QSignalBlocker quiet(this);
    change();
    restoreChoice();
}

void TQmComboBox::restoreChoice()
{
    setCurrentIndex(findItem(this, m_choice));
}

TQmFontSet::TQmFontSet(QWidget *owner)
    : TQmComboBox(owner)
{
    // Substitution names come first; removeDuplicates keeps each first occurrence, so a family
    // equal to one of them is listed once.
    QStringList names = QFont::substitutions();
    names += QFontDatabase::families();
    names.removeDuplicates();
    keepingChoice([&] { QComboBox::addItems(names); });
}

void TQmFontSet::setFontName(const QString &name)
{
    if (findItem(this, name) < 0)
        addItem(name);
    setStrIndex(name);
}

TQmImgCombobox::TQmImgCombobox(QWidget *owner)
    : TQmComboBox(owner)
{
    setItemDelegate(new PictureDelegate(this));
}

void TQmImgCombobox::setImages(const QString &names)
{
    m_images = names;
    keepingChoice([&] {
        QComboBox::clear();
        const QStringList files = SplitDelimited(names, u',');
        // n counts every file named, so missing files leave gaps: "a,b,c" with b missing gives
        // items "1." and "3.".
        for (int n = 1; n <= files.size(); ++n) {
            const QPixmap picture(ProgramPath(QStringLiteral("Pic/") + files[n - 1]));
            if (!picture.isNull())
                QComboBox::addItem(QStringLiteral("%1.").arg(n), picture);
        }
    });
}

QPixmap TQmImgCombobox::ItemPicture(int index) const
{
    return itemData(index, kPictureRole).value<QPixmap>();
}

void TQmImgCombobox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame is drawn without text or icon; the chosen picture is drawn into the edit field
    // instead.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect item = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect box(QPoint(item.left() + 1, item.top() + 1), QPoint(item.left() + item.bottom() - 2, item.bottom() - 1));
    // Drawing into a rectangle scales the picture to the box; the hint smooths that scaling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(box, ItemPicture(currentIndex()));
}

TcxCheckComboBox::TcxCheckComboBox(QWidget *owner)
    : QComboBox(owner)
    , m_properties(new EditorProperties(this))
{
    keepNarrow(this);
    // The plain item look draws check boxes; a combo's own look does not.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->viewport()->installEventFilter(this);
    // Any check, insertion or removal in the model passes through noticeChange, which fires only
    // on a real change of Text.
    connect(model(), &QAbstractItemModel::dataChanged, this, &TcxCheckComboBox::noticeChange);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TcxCheckComboBox::noticeChange);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TcxCheckComboBox::noticeChange);
}

QString TcxCheckComboBox::Text() const
{
    QStringList checked;
    for (int i = 0; i < count(); ++i)
        if (itemChecked(i))
            checked << itemText(i);
    // In list order: items A, B, C with A and C checked give "A;C".
    return checked.join(QLatin1Char(';'));
}

void TcxCheckComboBox::setText(const QString &text)
{
    const QStringList names = SplitDelimited(text, u';');
    // m_writing mutes the per-item dataChanged calls, so the single noticeChange afterwards fires
    // at most once for the whole write, and not at all when the checked set is unchanged.
    m_writing = true;
    for (int i = 0; i < count(); ++i)
        setItemChecked(i, names.contains(itemText(i), Qt::CaseInsensitive));
    m_writing = false;
    noticeChange();
}

void TcxCheckComboBox::clearItems()
{
    clear();
}

void TcxCheckComboBox::addItem(const QString &text, bool checked)
{
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The cast relies on the combo's default model being a QStandardItemModel, which holds while
    // no other model is set; appending fires rowsInserted, so adding a checked item is a change.
    static_cast<QStandardItemModel *>(model())->appendRow(item);
}

bool TcxCheckComboBox::itemChecked(int index) const
{
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TcxCheckComboBox::setItemChecked(int index, bool checked)
{
    setItemData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool TcxCheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view()->viewport() || event->type() != QEvent::MouseButtonRelease)
        return QComboBox::eventFilter(watched, event);
    const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    if (index.isValid())
        setItemChecked(index.row(), !itemChecked(index.row()));
    // Every release on the list is consumed, on an item or not, so the combo's own handling that
    // would close the list never sees it.
    return true;
}

void TcxCheckComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = Text();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TcxCheckComboBox::noticeChange()
{
    if (m_writing)
        return;
    const QString text = Text();
    // m_lastText starts empty, so the first change fires only once some item is checked.
    if (text == m_lastText)
        return;
    m_lastText = text;
    update();
    m_properties->FireChange();
}

} // namespace qm
