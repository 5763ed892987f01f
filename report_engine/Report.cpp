/*
 * Holds a report's bands and groups, finds them by name through nested sub-reports, and runs a
 * generation into a page sink. addBand and addGroup both fill bands_, which owns the bands, while
 * a group points to its own two; the find methods step into the child report of each sub-report
 * component. generate pulls pages from a Generator and passes those in range to the sink between
 * begin() and end().
 */
#include "report_engine/Report.h"

#include <QDir>
#include <QStandardPaths>
#include <thread>

#include "platform/Errors.h"
#include "report_engine/FontSet.h"
#include "report_engine/Generator.h"
#include "report_engine/PageSink.h"
#include "report_engine/SinkThread.h"

namespace report {
QString documentsFilePath(const QString& name) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

Report::Report(QString name)
    : name_(std::move(name)),
      pdfFileName_(documentsFilePath(QStringLiteral("Report.pdf"))),
      archiveFileName_(documentsFilePath(QStringLiteral("ReportArchive.raf"))) {}

Report::~Report() = default;

// Climbs from a sub-report to the report whose band holds it, until a report uses its own setup or
// has no parent band.
const PageSetup& Report::effectivePageSetup() const {
  if (parentPrinterSetup_ && parent_ && parent_->band()) return parent_->band()->report().effectivePageSetup();
  return pageSetup_;
}

Band& Report::addBand(BandKind kind, const QString& name, double heightMm) {
  if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
    throw platform::Error(QStringLiteral("Group bands belong to groups"));
  if (band(kind)) throw platform::Error(QStringLiteral("The report already has a band of this kind"));
  bands_.push_back(std::make_unique<Band>(*this, kind, name, heightMm));
  return *bands_.back();
}

// For a group kind this gives the band of the group added first, as each group adds its own pair.
Band* Report::band(BandKind kind) const {
  for (const auto& b : bands_)
    if (b->kind() == kind) return b.get();
  return nullptr;
}

// Adds its bands directly because addBand refuses group kinds and a second band of the same kind.
Group& Report::addGroup(const QString& name, const QString& breakField) {
  groups_.push_back(std::make_unique<Group>(name, breakField));
  Group& g = *groups_.back();
  bands_.push_back(std::make_unique<Band>(*this, BandKind::GroupHeader, QString(), 0.0, &g));
  g.header_ = bands_.back().get();
  bands_.push_back(std::make_unique<Band>(*this, BandKind::GroupFooter, QString(), 0.0, &g));
  g.footer_ = bands_.back().get();
  return g;
}

// Depth first in band order: a match in a sub-report of the first band wins over a later band of
// this report.
Band* Report::findBand(const QString& name) const {
  for (const auto& b : bands_) {
    if (b->name().compare(name, Qt::CaseInsensitive) == 0) return b.get();
    for (const auto& c : b->components())
      if (c->kind() == ComponentKind::SubReport)
        if (Band* found = static_cast<SubReport&>(*c).child().findBand(name)) return found;
  }
  return nullptr;
}

Component* Report::findComponent(const QString& name) const {
  for (const auto& b : bands_) {
    if (Component* c = b->findComponent(name)) return c;
    for (const auto& c : b->components())
      if (c->kind() == ComponentKind::SubReport)
        if (Component* found = static_cast<SubReport&>(*c).child().findComponent(name)) return found;
  }
  return nullptr;
}

// Unlike in the band search, this report's own groups all come before those of sub-reports.
Group* Report::findGroup(const QString& name) const {
  for (const auto& g : groups_)
    if (g->name().compare(name, Qt::CaseInsensitive) == 0) return g.get();
  for (const auto& b : bands_)
    for (const auto& c : b->components())
      if (c->kind() == ComponentKind::SubReport)
        if (Group* found = static_cast<SubReport&>(*c).child().findGroup(name)) return found;
  return nullptr;
}

void Report::setDeviceType(const QString& name) {
  QString n = name.trimmed().toLower();
  if (n == QLatin1String("screen")) deviceType_ = DeviceType::Screen;
  else if (n == QLatin1String("printer")) deviceType_ = DeviceType::Printer;
  else if (n == QLatin1String("pdf")) deviceType_ = DeviceType::PdfFile;
  else if (n == QLatin1String("archive")) deviceType_ = DeviceType::ArchiveFile;
  else throw platform::Error(QStringLiteral("Unknown device type '%1'").arg(name));
}

// pastEnd is tested before next(), so nothing beyond the range is laid out, while pages ahead of
// it still are: for 3 to 5 the generator makes 1 to 5 and the sink gets 3, 4 and 5. If the
// generator throws, sink.end() is not reached.
void Report::generate(PageSink& sink, PageRange range) {
  FontSet fonts;
  Generator generator(*this, fonts);
  sink.begin(documentName_);
  const Page* page = nullptr;
  // hardware_concurrency() may return 0 when the number is unknown; the pages then go to the sink
  // on this thread.
  if (sink.takesPagesOnAnotherThread() && std::thread::hardware_concurrency() > 1) {
    // The sink works on each page while the next is laid out.
    SinkThread writer(sink);
    for (int number = 1; !range.pastEnd(number) && (page = generator.next()); ++number)
      if (range.contains(number)) writer.add(*page);
    writer.finish();
  } else {
    for (int number = 1; !range.pastEnd(number) && (page = generator.next()); ++number)
      if (range.contains(number)) sink.addPage(*page);
  }
  sink.end();
}

}  // namespace report
