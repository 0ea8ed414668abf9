/*
 * Shows and edits the print calibration of one chosen printer or of the workstation, and writes it
 * back through the settings functions. Choosing a list entry (showChoice) reads that entry's
 * profile or the workstation keys into the fields through showProfile. Typing then keeps three
 * views in step: the portrait offsets, the landscape readings and the landscape adjustment.
 * Measured bar lengths rescale the scale fields against m_printedWith. OK writes the shown values
 * and updates the page only after the write succeeds; Copy writes them to another printer and
 * Delete removes a printer's profile, and both then reselect so the fields show what is stored.
 */
#include "page/Unt_PageOffSet.h"

#include "common/HintBox.h"
#include "common/QmError.h"
#include "page/CalibrationSheet.h"
#include "page/PrintPipeline.h"
#include "page/Unt_Page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Upper bound for every field; the offset fields run from minus this value to plus it.
constexpr double kFieldLimit = 99999.99;
// The first list entry has this text and no item data, so chosenPrinter returns an empty string
// for it and the code treats it as the workstation.
const QString kWorkstation = QStringLiteral("本机默认（未单独校准的打印机）");

// The group of two fields captioned "左偏移" and "顶偏移" (or `leftCaption`,
// `topCaption`).
QFormLayout *createGroup(QGroupBox *group, QWidget *left, QWidget *top, const QString &leftCaption = QStringLiteral("左偏移"),
                         const QString &topCaption = QStringLiteral("顶偏移"))
{
    auto *form = new QFormLayout(group);
    form->addRow(leftCaption, left);
    form->addRow(topCaption, top);
    return form;
}

// The installed printers, followed by each profiled printer that is not installed, so a stored
// profile can still be edited or deleted. The comparison ignores case, so a profile saved under a
// different case of an installed printer's name does not add a second entry.
QStringList printersToList()
{
    QStringList printers = QPrinterInfo::availablePrinterNames();
    for (const QString &profiled : ProfiledPrinters())
        if (!printers.contains(profiled, Qt::CaseInsensitive))
            printers << profiled;
    return printers;
}

} // namespace

TfrmOffSet::TfrmOffSet(TfrmPage *page, QWidget *parent)
    : QDialog(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("frmOffSet"));
    setWindowTitle(QStringLiteral("偏移量设置"));

    cbbPrinter = new QComboBox(this);
    cbbPrinter->setObjectName(QStringLiteral("cbbPrinter"));
    cbbPrinter->setMinimumWidth(260);
    edtOffSetX = createField(QStringLiteral("edtOffSetX"), 0);
    edtOffSetY = createField(QStringLiteral("edtOffSetY"), 0);
    edtLandscapeX = createField(QStringLiteral("edtLandscapeX"), 0);
    edtLandscapeY = createField(QStringLiteral("edtLandscapeY"), 0);
    edtAbeamX = createField(QStringLiteral("edtAbeamX"), 0);
    edtAbeamY = createField(QStringLiteral("edtAbeamY"), 0);
    edtScaleX = createField(QStringLiteral("edtScaleX"), 1, 4);
    edtScaleY = createField(QStringLiteral("edtScaleY"), 1, 4);
    // Scale fields keep their own range, kMinProfileScale to kMaxProfileScale, instead of the ±
    // kFieldLimit range that createField sets.
    for (QDoubleSpinBox *scale : {edtScaleX, edtScaleY})
        scale->setRange(kMinProfileScale, kMaxProfileScale);
    edtMeasuredX = createField(QStringLiteral("edtMeasuredX"), 0);
    edtMeasuredY = createField(QStringLiteral("edtMeasuredY"), 0);
    for (QDoubleSpinBox *measured : {edtMeasuredX, edtMeasuredY}) {
        // Blank until a bar is measured.
        measured->setRange(0, kFieldLimit);
        // The range minimum is 0, and a spin box shows its special-value text at the minimum, so 0
        // appears as a blank field; correctScale ignores values at or below 0.
        measured->setSpecialValueText(QStringLiteral(" "));
    }
    btnCopy = new QPushButton(QStringLiteral("复制到..."), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("打印机"), this));
    choice->addWidget(cbbPrinter, 1);
    choice->addWidget(btnCopy);
    choice->addWidget(btnDelete);
    layout->addLayout(choice);
    auto *offsets = new QGroupBox(QStringLiteral("偏移设置（毫米）"), this);
    createGroup(offsets, edtOffSetX, edtOffSetY);
    layout->addWidget(offsets);
    auto *landscape = new QGroupBox(QStringLiteral("横打微调（毫米）"), this);
    QFormLayout *landscapeForm = createGroup(landscape, edtLandscapeX, edtLandscapeY,
                                             QStringLiteral("横打校准页读数：左"), QStringLiteral("横打校准页读数：顶"));
    landscapeForm->addRow(QStringLiteral("左偏移"), edtAbeamX);
    landscapeForm->addRow(QStringLiteral("顶偏移"), edtAbeamY);
    layout->addWidget(landscape);
    grpScale = new QGroupBox(QStringLiteral("比例（量得校准页的长条不符时修正）"), this);
    grpScale->setObjectName(QStringLiteral("grpScale"));
    // The bar lengths in the labels are fixed when the dialog is built; correctScale computes them
    // again each time from the same page.
    const QSizeF bars = CalibrationBars(printedPaper());
    QFormLayout *scaleForm = createGroup(grpScale, edtScaleX, edtScaleY, QStringLiteral("横向"), QStringLiteral("纵向"));
    scaleForm->addRow(QStringLiteral("横条（%1毫米）量得").arg(bars.width()), edtMeasuredX);
    scaleForm->addRow(QStringLiteral("竖条（%1毫米）量得").arg(bars.height()), edtMeasuredY);
    layout->addWidget(grpScale);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The fields are built before the layout places them, so the tab order is set here to follow
    // the on-screen order.
    QWidget::setTabOrder(edtOffSetX, edtOffSetY);
    QWidget::setTabOrder(edtOffSetY, edtLandscapeX);
    QWidget::setTabOrder(edtLandscapeX, edtLandscapeY);
    QWidget::setTabOrder(edtLandscapeY, edtAbeamX);
    QWidget::setTabOrder(edtAbeamX, edtAbeamY);
    QWidget::setTabOrder(edtAbeamY, edtScaleX);
    QWidget::setTabOrder(edtScaleX, edtScaleY);
    QWidget::setTabOrder(edtScaleY, edtMeasuredX);
    QWidget::setTabOrder(edtMeasuredX, edtMeasuredY);
    QWidget::setTabOrder(edtMeasuredY, btnOK);
    QWidget::setTabOrder(btnOK, btnCancel);

    // Filling the list and showing the starting choice before the signals are connected means this
    // first load fires none of the handlers below.
    SetPrinters(printersToList(), CurrentPrinterName());
    setFixedSize(sizeHint());
    edtOffSetX->setFocus();

    connect(cbbPrinter, &QComboBox::currentIndexChanged, this, &TfrmOffSet::showChoice);
    // Readings typed fill the adjustment; an adjustment typed shows as the
    // readings it stands for.
    for (QDoubleSpinBox *reading : {edtLandscapeX, edtLandscapeY})
        connect(reading, &QDoubleSpinBox::valueChanged, this, [this, reading] {
            // A change that does not come from typing in this field, such as a set value, must not
            // take over the adjustment.
            if (!reading->hasFocus())
                return;
            m_landscapeRead = true;
            fillAdjustmentFromReadings();
        });
    for (QDoubleSpinBox *offset : {edtOffSetX, edtOffSetY})
        connect(offset, &QDoubleSpinBox::valueChanged, this, [this] {
            // After readings were typed, a new portrait offset recomputes the adjustment so the
            // readings stay as typed. Otherwise the adjustment stays and the readings shown are
            // recomputed.
            if (m_landscapeRead)
                fillAdjustmentFromReadings();
            else
                showReadingsOfAdjustment();
        });
    for (QDoubleSpinBox *adjustment : {edtAbeamX, edtAbeamY})
        connect(adjustment, &QDoubleSpinBox::valueChanged, this, [this, adjustment] {
            // showProfile sets this field without blocking its signals; the focus test keeps that
            // programmatic change from clearing m_landscapeRead.
            if (!adjustment->hasFocus())
                return;
            m_landscapeRead = false;
            showReadingsOfAdjustment();
        });
    connect(edtMeasuredX, &QDoubleSpinBox::valueChanged, this, [this] { correctScale(true); });
    connect(edtMeasuredY, &QDoubleSpinBox::valueChanged, this, [this] { correctScale(false); });
    connect(btnCopy, &QPushButton::clicked, this, &TfrmOffSet::btnCopyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmOffSet::btnDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmOffSet::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOffSet::SetPrinters(const QStringList &printers, const QString &current)
{
    // Without blocking, clearing and refilling the list would run showChoice once for each
    // intermediate entry. It runs once at the end instead.
    const QSignalBlocker quiet(cbbPrinter);
    cbbPrinter->clear();
    cbbPrinter->addItem(kWorkstation);
    for (const QString &printer : printers)
        cbbPrinter->addItem(printer, printer);
    // MatchFixedString compares item data without regard to case. A `current` not in the list
    // gives -1, which qMax turns into 0, the workstation.
    cbbPrinter->setCurrentIndex(qMax(0, cbbPrinter->findData(current, Qt::UserRole, Qt::MatchFixedString)));
    showChoice();
}

// A numeric field showing ",0.00": thousands grouped, two decimals (or
// `decimals`), a minus sign for negative values, in the system's separators.
QDoubleSpinBox *TfrmOffSet::createField(const QString &name, double value, int decimals)
{
    auto *field = new QDoubleSpinBox(this);
    field->setObjectName(name);
    QLocale grouped;
    // Clears the locale's OmitGroupSeparator option so the separator shown by
    // setGroupSeparatorShown is not suppressed.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    field->setLocale(grouped);
    field->setGroupSeparatorShown(true);
    field->setDecimals(decimals);
    field->setRange(-kFieldLimit, kFieldLimit);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setValue(value);
    // Each field's key presses go through eventFilter.
    field->installEventFilter(this);
    return field;
}

// Empty for the workstation.
QString TfrmOffSet::chosenPrinter() const
{
    return cbbPrinter->currentData().toString();
}

// The choice's calibration: a printer's profile, or what it prints by
// without one (ProfileOf); the workstation's [PrintSet] keys.
void TfrmOffSet::showChoice()
{
    const QString printer = chosenPrinter();
    // The workstation's four [PrintSet] values are the starting point. A printer without a stored
    // profile gets ProfileOf for the page's paper instead.
    PrinterProfile profile{ReadOffSet(true), ReadOffSet(false), ReadAbeam(true), ReadAbeam(false)};
    if (!printer.isEmpty() && !ReadPrinterProfile(printer, &profile))
        profile = ProfileOf(printer, PaperForm(*m_page));
    // The scale can be edited only for a printer.
    grpScale->setEnabled(!printer.isEmpty());
    PrinterProfile stored;
    // A separate `stored` is read so that the profile being shown is not overwritten. Delete is
    // enabled only when the printer has a stored profile.
    btnDelete->setEnabled(!printer.isEmpty() && ReadPrinterProfile(printer, &stored));
    showProfile(profile);
}

void TfrmOffSet::showProfile(const PrinterProfile &profile)
{
    // Cleared before the offsets are set, so their change handlers recompute the readings from the
    // new adjustment. Otherwise they would recompute the adjustment from readings typed for the
    // previous choice.
    m_landscapeRead = false;
    // Set before anything else, so any bar measured after this point corrects the scale of the
    // profile now shown.
    m_printedWith = profile;
    for (QDoubleSpinBox *measured : {edtMeasuredX, edtMeasuredY}) {
        // Blank fields, value 0, mean no bar measured for this profile; correctScale would ignore
        // 0 anyway.
        const QSignalBlocker quiet(measured);
        measured->setValue(0);
    }
    edtOffSetX->setValue(profile.offSetX);
    edtOffSetY->setValue(profile.offSetY);
    edtAbeamX->setValue(profile.abeamX);
    edtAbeamY->setValue(profile.abeamY);
    edtScaleX->setValue(profile.scaleX);
    edtScaleY->setValue(profile.scaleY);
    showReadingsOfAdjustment();
}

void TfrmOffSet::fillAdjustmentFromReadings()
{
    const QPointF adjustment = LandscapeAdjustment(QPointF(edtOffSetX->value(), edtOffSetY->value()),
                                                   QPointF(edtLandscapeX->value(), edtLandscapeY->value()));
    // Blocked so that the adjustment fields' handlers do not recompute the readings the user is
    // typing.
    const QSignalBlocker quietX(edtAbeamX);
    const QSignalBlocker quietY(edtAbeamY);
    edtAbeamX->setValue(adjustment.x());
    edtAbeamY->setValue(adjustment.y());
}

// The paper the calibration page lies on in the printer: the template's,
// turned as the template prints.
QSizeF TfrmOffSet::printedPaper() const
{
    const QSizeF upright = PaperForm(*m_page).size(QPageSize::Millimeter);
    // A nonzero PrintDir swaps width and height; for example, 210 × 297 mm becomes 297 × 210 mm.
    return m_page->PrintDir() != 0 ? upright.transposed() : upright;
}

// A bar measured M mm long where N mm were printed: the printer stretches by
// M / N, so the scale it was printed with shrinks by N / M. The level bar
// runs along the portrait paper's width, in landscape along its feed.
void TfrmOffSet::correctScale(bool across)
{
    const double measured = (across ? edtMeasuredX : edtMeasuredY)->value();
    if (measured <= 0)
        return;
    const QSizeF bars = CalibrationBars(printedPaper());
    const double printed = across ? bars.width() : bars.height();
    // Portrait (PrintDir 0): the across bar corrects scaleX and the other corrects scaleY.
    // Landscape swaps them. Example: landscape, across bar printed 100 mm and measured 101 mm,
    // printed scaleY 1.0 gives 1.0 × 100 / 101 ≈ 0.9901 in edtScaleY.
    const bool alongWidth = across == (m_page->PrintDir() == 0);
    QDoubleSpinBox *scale = alongWidth ? edtScaleX : edtScaleY;
    // The correction starts from m_printedWith and not from the field, so measuring the same bar
    // again does not compound the change.
    scale->setValue((alongWidth ? m_printedWith.scaleX : m_printedWith.scaleY) * printed / measured);
}

// LandscapeAdjustment read backwards.
void TfrmOffSet::showReadingsOfAdjustment()
{
    const QSignalBlocker quietX(edtLandscapeX);
    const QSignalBlocker quietY(edtLandscapeY);
    // Example: offsets 2 and 3, adjustment 1 and 0.5 show readings 3 − 1 = 2 and −2 − 0.5 = −2.5.
    // Blocking keeps the readings' handlers from firing.
    edtLandscapeX->setValue(edtOffSetY->value() - edtAbeamX->value());
    edtLandscapeY->setValue(-edtOffSetX->value() - edtAbeamY->value());
}

PrinterProfile TfrmOffSet::shownProfile()
{
    // Text typed but not yet committed, for instance in the field that still has focus, is parsed
    // first. The landscape readings come before the adjustment fields, so a pending reading can
    // update the adjustment before it is collected.
    for (QDoubleSpinBox *field :
         {edtOffSetX, edtOffSetY, edtLandscapeX, edtLandscapeY, edtAbeamX, edtAbeamY, edtScaleX, edtScaleY})
        field->interpretText();
    return PrinterProfile{edtOffSetX->value(), edtOffSetY->value(), edtAbeamX->value(),
                          edtAbeamY->value(), edtScaleX->value(),  edtScaleY->value()};
}

// Enter in a field moves on to the next field or button instead of closing
// the dialog through its default button.
bool TfrmOffSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *field = qobject_cast<QDoubleSpinBox *>(watched);
        if (field && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The typed text is committed before focus moves on. Returning true consumes the key,
            // so the dialog's default button does not receive it.
            field->interpretText();
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOffSet::btnOKClick()
{
    const PrinterProfile profile = shownProfile();
    const QString printer = chosenPrinter();
    const QString current = CurrentPrinterName();
    // Choosing the workstation affects the page only when the current printer has no profile of
    // its own. Choosing a printer affects it only when that printer is the current one, compared
    // without regard to case.
    PrinterProfile currentOwn;
    // The page shows the offsets its prints are placed by.
    const bool pageFollows = printer.isEmpty() ? !ReadPrinterProfile(current, &currentOwn)
                                               : printer.compare(current, Qt::CaseInsensitive) == 0;
    try {
        // The workstation keeps four separate keys and has no scale to write.
        if (printer.isEmpty()) {
            WriteOffSet(true, profile.offSetX);
            WriteOffSet(false, profile.offSetY);
            WriteAbeam(true, profile.abeamX);
            WriteAbeam(false, profile.abeamY);
        } else {
            WritePrinterProfile(printer, profile);
        }
    } catch (const QmError &error) {
        // On a failed write the dialog stays open with the values still shown.
        ShowHint(this, error.message());
        return;
    }
    // Only once the file holds them, so that a failed write leaves the page
    // as it prints.
    if (pageFollows) {
        m_page->setOffSetX(profile.offSetX);
        m_page->setOffSetY(profile.offSetY);
        m_page->RepaintRulers();
    }
    accept();
}

void TfrmOffSet::btnCopyClick()
{
    // Copy targets are every printer entry except the one shown. Index 0, the workstation, is
    // skipped because a profile is written under a printer name.
    QStringList others;
    for (int i = 1; i < cbbPrinter->count(); ++i)
        if (i != cbbPrinter->currentIndex())
            others << cbbPrinter->itemText(i);
    if (others.isEmpty()) {
        ShowHint(this, QStringLiteral("没有其他打印机可以复制到。"));
        return;
    }
    bool chosen = false;
    const QString target = QInputDialog::getItem(this, QStringLiteral("复制到"), QStringLiteral("复制到打印机："),
                                                 others, 0, false, &chosen);
    if (!chosen || target.isEmpty())
        return;
    try {
        WritePrinterProfile(target, shownProfile());
    } catch (const QmError &error) {
        ShowHint(this, error.message());
        return;
    }
    // Selecting the target runs showChoice through the list's signal, so the fields reload what
    // was just stored for it and Delete becomes enabled.
    cbbPrinter->setCurrentIndex(cbbPrinter->findData(target));
}

void TfrmOffSet::btnDeleteClick()
{
    const QString printer = chosenPrinter();
    // A printer must be chosen and the user must confirm.
    if (printer.isEmpty()
        || !AskHint(this, QStringLiteral("删除打印机“%1”的校准吗？").arg(printer), QMessageBox::Question))
        return;
    try {
        DeletePrinterProfile(printer);
    } catch (const QmError &error) {
        ShowHint(this, error.message());
        return;
    }
    // Re-reading shows the profile the printer now falls back to, and Delete is disabled again.
    showChoice();
}

} // namespace qm
