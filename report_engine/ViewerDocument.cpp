/*
 * Gives a viewer its pages from one of two sources: a generator run only as far as the page asked
 * for, its pages kept in a store, or an archive reader whose page count is known from the start.
 * For a report, a second generator can count pages ahead without adding any to the store.
 */
#include "report_engine/ViewerDocument.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/OutputFile.h"
#include "platform_ui/UiServices.h"
#include "report_engine/PrintDialog.h"

namespace report {

ReportDocument::ReportDocument(Report& report) : report_(report), generator_(report, fonts_) {}

int ReportDocument::ensure(int index) {
  // With 3 pages stored, ensure(4) generates until 5 are stored or the report ends; ensure(1)
  // generates nothing.
  while (!done_ && store_.count() <= index) {
    try {
      if (const Page* page = generator_.next()) store_.add(*page);
      else done_ = true;
    } catch (...) {
      // Set before the error goes on, so that later calls return the stored count instead of
      // running the failed generator again.
      done_ = true;  // the pages generated so far stay
      throw;
    }
  }
  return store_.count();
}

bool ReportDocument::countAhead(int pages) {
  if (totalKnown()) return true;
  if (countFailed_) {
    // Without a counter the real pages advance instead: with 10 stored and 5 asked for, ensure(14)
    // aims at 15.
    ensure(store_.count() - 1 + pages);
    return done_;
  }
  if (!counter_) counter_ = std::make_unique<Generator>(report_, fonts_, Generator::Output::Count);
  try {
    for (int i = 0; i < pages; ++i) {
      if (!counter_->next()) {
        // The running count becomes the total only here, when the counter has run out of pages.
        counted_ = counting_;
        counter_.reset();
        return true;
      }
      ++counting_;
    }
  } catch (...) {
    // Not shown here: the generation of the pages meets it again.
    counter_.reset();
    countFailed_ = true;
  }
  return false;
}

bool ReportDocument::print() { return report_.printWithDialog(); }

ArchiveDocument::ArchiveDocument(const QString& path) : path_(path), reader_(path) {}

int ArchiveDocument::ensure(int) { return reader_.pageCount(); }

const Page& ArchiveDocument::page(int index) {
  // One page is held at a time: asking for another index overwrites the page that an earlier
  // returned reference points to. If the read throws, current_ still matches the page held.
  if (index != current_) {
    page_ = reader_.page(index);
    current_ = index;
  }
  return page_;
}

bool ArchiveDocument::print() {
  PrintDialogSettings settings;
  settings.pdfFileName = documentsFilePath(QStringLiteral("Report.pdf"));
  settings.archiveFileName = documentsFilePath(QStringLiteral("ReportArchive.raf"));
  PrintDialog dialog(settings);
  if (platform::ui().showModal(dialog) != QDialog::Accepted) return false;
  PrintChoice choice = dialog.choice();
  // Writing over the archive being read would destroy it, under any of its
  // names (links included).
  if (choice.destination != PrintDestination::Printer && platform::sameFile(choice.fileName, path_))
    throw platform::Error(QStringLiteral("The archive cannot be printed onto itself"));
  printChoice(choice, [this](PageSink& sink, PageRange range) { reader_.writePages(sink, range.from, range.to); });
  return true;
}

}  // namespace report
