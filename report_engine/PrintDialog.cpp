/*
 * Builds the print dialog, turns its widgets into a PrintChoice and back, and carries a choice
 * out. The constructor fills the widgets and ends in setChoice; the toggled signals run
 * destinationChanged, which keeps the printer list and the file name in step with the destination.
 * printChoice does not need the dialog: it makes the sink for the destination and hands it, with
 * the range, to produce, which has to take the sink from begin() to end().
 */
#include "report_engine/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Errors.h"
#include "platform_ui/UiServices.h"
#include "report_engine/Archive.h"
#include "report_engine/PdfWriter.h"
#include "report_engine/PrinterOutput.h"
#include "report_engine/PrintQueue.h"

namespace report {

// Radio buttons exclude each other within one parent widget, so the three destinations, children
// of where, are chosen independently of the two range buttons, children of range.
PrintDialog::PrintDialog(const PrintDialogSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setWindowTitle(QStringLiteral("Imprimir"));
  auto* layout = new QVBoxLayout(this);

  auto* where = new QGroupBox(QStringLiteral("Destino"), this);
  auto* whereLayout = new QFormLayout(where);
  toPrinter_ = new QRadioButton(QStringLiteral("Impressora"), where);
  printers_ = new QComboBox(where);
  const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers_->addItem(name);
  QString wanted = settings.printerName.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 ||
                           settings.printerName.isEmpty()
                       ? defaultPrinter
                       : settings.printerName;
  // When the name is not in the list, as when no default printer is set, the combo box stays on
  // its first entry.
  if (int i = printers_->findText(wanted); i >= 0) printers_->setCurrentIndex(i);
  whereLayout->addRow(toPrinter_, printers_);
  toPdf_ = new QRadioButton(QStringLiteral("Imprimir em arquivo (PDF)"), where);
  toArchive_ = new QRadioButton(QStringLiteral("Arquivo de relatório"), where);
  toPdf_->setVisible(settings.allowFile);
  toArchive_->setVisible(settings.allowArchive);
  whereLayout->addRow(toPdf_);
  whereLayout->addRow(toArchive_);
  auto* fileRow = new QHBoxLayout;
  fileName_ = new QLineEdit(where);
  auto* browse = new QPushButton(QStringLiteral("..."), where);
  fileRow->addWidget(fileName_);
  fileRow->addWidget(browse);
  whereLayout->addRow(QStringLiteral("Arquivo:"), fileRow);
  layout->addWidget(where);

  auto* range = new QGroupBox(QStringLiteral("Páginas"), this);
  auto* rangeLayout = new QHBoxLayout(range);
  allPages_ = new QRadioButton(QStringLiteral("Todas"), range);
  somePages_ = new QRadioButton(QStringLiteral("De"), range);
  from_ = new QSpinBox(range);
  to_ = new QSpinBox(range);
  from_->setRange(1, 999999);
  to_->setRange(1, 999999);
  rangeLayout->addWidget(allPages_);
  rangeLayout->addWidget(somePages_);
  rangeLayout->addWidget(from_);
  rangeLayout->addWidget(new QLabel(QStringLiteral("até"), range));
  rangeLayout->addWidget(to_);
  layout->addWidget(range);

  auto* copiesRow = new QFormLayout;
  copies_ = new QSpinBox(this);
  copies_->setRange(1, 999);
  copiesRow->addRow(QStringLiteral("Cópias:"), copies_);
  layout->addLayout(copiesRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &PrintDialog::browse);
  for (QRadioButton* b : {toPrinter_, toPdf_, toArchive_})
    connect(b, &QRadioButton::toggled, this, &PrintDialog::destinationChanged);
  // Only one of the two range buttons needs watching: choosing allPages_ switches somePages_ off,
  // which also emits toggled.
  connect(somePages_, &QRadioButton::toggled, this, [this](bool on) {
    from_->setEnabled(on);
    to_->setEnabled(on);
  });

  PrintChoice initial;
  // Without a printer, printing to a file is the only way.
  if (printers_->count() == 0 && settings.allowFile) initial.destination = PrintDestination::PdfFile;
  // The names in initial are empty, so setChoice keeps the printer selected above and the file
  // name from the settings.
  setChoice(initial);
}

// Works from the buttons' present state alone, so it may run several times for one change. Going
// to PDF or archive puts the settings' name in place of what the field held; going to the printer
// keeps the text and only disables the field.
void PrintDialog::destinationChanged() {
  printers_->setEnabled(toPrinter_->isChecked());
  fileName_->setEnabled(!toPrinter_->isChecked());
  if (toPdf_->isChecked()) fileName_->setText(settings_.pdfFileName);
  else if (toArchive_->isChecked()) fileName_->setText(settings_.archiveFileName);
}

void PrintDialog::browse() {
  bool archive = toArchive_->isChecked();
  QFileDialog dialog(this, QStringLiteral("Salvar como"), fileName_->text(),
                     archive ? QStringLiteral("Arquivo de relatório (*.raf)") : QStringLiteral("PDF (*.pdf)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (platform::ui().showModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    fileName_->setText(dialog.selectedFiles().first());
}

PrintChoice PrintDialog::choice() const {
  PrintChoice c;
  c.destination = toPdf_->isChecked()       ? PrintDestination::PdfFile
                  : toArchive_->isChecked() ? PrintDestination::Archive
                                            : PrintDestination::Printer;
  c.printerName = printers_->currentText();
  c.fileName = fileName_->text().trimmed();
  // An end before the start becomes a single page: from 7 to 3 gives 7 to 7. With all pages
  // chosen, c.range keeps its default.
  if (somePages_->isChecked()) c.range = PageRange{from_->value(), std::max(from_->value(), to_->value())};
  c.copies = copies_->value();
  return c;
}

void PrintDialog::setChoice(const PrintChoice& c) {
  QRadioButton* button = c.destination == PrintDestination::PdfFile   ? toPdf_
                         : c.destination == PrintDestination::Archive ? toArchive_
                                                                      : toPrinter_;
  button->setChecked(true);
  // Called directly because toggled is not emitted when the button was already checked. It must
  // come before c.fileName is applied below, as it would overwrite that name with the one from the
  // settings.
  destinationChanged();
  if (!c.printerName.isEmpty())
    if (int i = printers_->findText(c.printerName); i >= 0) printers_->setCurrentIndex(i);
  if (!c.fileName.isEmpty()) fileName_->setText(c.fileName);
  // From 1 with to 0 stands for all pages. The spin boxes start at 1, so an end of 0 is shown as
  // the first page instead: 1 and 0 give 1 and 1, both disabled.
  bool some = c.range.from != 1 || c.range.to != 0;
  (some ? somePages_ : allPages_)->setChecked(true);
  from_->setValue(c.range.from);
  to_->setValue(c.range.to == 0 ? c.range.from : c.range.to);
  from_->setEnabled(some);
  to_->setEnabled(some);
  copies_->setValue(c.copies);
}

namespace {
// The writer replaces the file only when the run completes: a failed or
// cancelled run leaves the previous file as it was.
template <class Writer>
void writeFile(const QString& fileName, const std::function<void(PageSink&, PageRange)>& produce, PageRange range) {
  if (fileName.isEmpty()) throw platform::Error(QStringLiteral("No file name given"));
  Writer writer(fileName);
  produce(writer, range);
}
}  // namespace

// Copies and duplex reach only the printer; a file gets the pages once. Exceptions from the
// writers, the queue check and produce pass to the caller.
void printChoice(const PrintChoice& c, const std::function<void(PageSink&, PageRange)>& produce) {
  switch (c.destination) {
    case PrintDestination::PdfFile:
      writeFile<PdfWriter>(c.fileName, produce, c.range);
      break;
    case PrintDestination::Archive:
      writeFile<ArchiveWriter>(c.fileName, produce, c.range);
      break;
    case PrintDestination::Printer: {
      // The queue is checked before any page is made.
      const QString queue = printQueueFor(c.printerName);
      QPrinter printer(QPrinter::HighResolution);
      printer.setPrinterName(queue);
      // Reading the name back shows whether QPrinter took the queue.
      if (printer.printerName() != queue || !printer.isValid())
        throw platform::Error(QStringLiteral("The printer \"%1\" cannot be used").arg(queue));
      printer.setCopyCount(c.copies);
      printer.setDuplex(c.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
      PrinterOutput output(printer);
      produce(output, c.range);
      break;
    }
  }
}

}  // namespace report
