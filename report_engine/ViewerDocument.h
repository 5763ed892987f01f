#pragma once
// What a page viewer shows: the pages of a report, generated on demand and
// kept in the page cache, or the pages of an archive file.
#include <QString>
#include <memory>

#include "report_engine/Archive.h"
#include "report_engine/FontSet.h"
#include "report_engine/Generator.h"
#include "report_engine/PageStore.h"

namespace report {

class ViewerDocument {
 public:
  virtual ~ViewerDocument() = default;
  // Makes the pages up to `index` (from 0) available, generating what is
  // missing; returns how many pages are available then. Errors of the
  // generation propagate.
  virtual int ensure(int index) = 0;
  virtual int available() const = 0;
  // True once every page is known.
  virtual bool complete() const = 0;
  virtual const Page& page(int index) = 0;
  // The print dialog, then printing as chosen; false when cancelled.
  virtual bool print() = 0;
};

class ReportDocument : public ViewerDocument {
 public:
  explicit ReportDocument(Report& report);
  int ensure(int index) override;
  int available() const override { return store_.count(); }
  bool complete() const override { return done_; }
  const Page& page(int index) override { return store_.page(index); }
  bool print() override;
  const PageStore& store() const { return store_; }

 private:
  Report& report_;
  FontSet fonts_;
  Generator generator_;
  PageStore store_;
  bool done_ = false;
};

class ArchiveDocument : public ViewerDocument {
 public:
  explicit ArchiveDocument(const QString& path);
  int ensure(int index) override;
  int available() const override { return reader_.pageCount(); }
  bool complete() const override { return true; }
  const Page& page(int index) override;
  bool print() override;

 private:
  QString path_;
  ArchiveReader reader_;
  int current_ = -1;
  Page page_;
};

}  // namespace report
