#pragma once
// The engine's print dialog: a printer, or printing to a file (PDF) or to
// an archive, a page range and the number of copies. Shown modally through
// platform::ui().showModal.
#include <QDialog>
#include <QString>

#include "report_engine/Report.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace report {

enum class PrintDestination { Printer, PdfFile, Archive };

struct PrintChoice {
  PrintDestination destination = PrintDestination::Printer;
  QString printerName;  // empty = the system's default printer
  QString fileName;     // PDF or archive
  PageRange range;
  int copies = 1;
  bool duplex = false;
};

struct PrintDialogSettings {
  QString printerName;  // preselected; "Default" or empty = the default printer
  bool allowFile = true;
  bool allowArchive = true;
  QString pdfFileName;
  QString archiveFileName;
};

class PrintDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PrintDialog(const PrintDialogSettings& settings, QWidget* parent = nullptr);

  PrintChoice choice() const;
  void setChoice(const PrintChoice& choice);

 private:
  void destinationChanged();
  void browse();

  PrintDialogSettings settings_;
  QComboBox* printers_;
  QRadioButton* toPrinter_;
  QRadioButton* toPdf_;
  QRadioButton* toArchive_;
  QLineEdit* fileName_;
  QRadioButton* allPages_;
  QRadioButton* somePages_;
  QSpinBox* from_;
  QSpinBox* to_;
  QSpinBox* copies_;
};

// Prints pages as chosen: `produce` writes the pages of a range to a sink.
// A printer gets the range in the number of copies chosen, under the
// report's title; an empty printer name is the system's default printer.
// A missing, unknown or refusing printer is a platform::Error (see
// printQueueFor); it is found before any page is made, and a run that fails
// sends no job.
// A file is replaced only by a run that completes: after an error or a
// cancel the previous file is as it was.
void printChoice(const PrintChoice& choice, const std::function<void(PageSink&, PageRange)>& produce);

}  // namespace report
