/*
 * Lets a report read whatever data set its data source points at, treating a missing or closed one
 * as having no records. Each access goes through dataSet(), which asks the source afresh and lets
 * watch() notice a switch, so a change of data set needs no call from outside. A reader can save
 * its place with mark(), return with restore() and then give the mark up with release().
 */
#include "report_engine/DataSetPipeline.h"

#include "data_access/ClientDataSet.h"
#include "data_access/DataSet.h"
#include "data_access/Field.h"

namespace report {

DataSetPipeline::DataSetPipeline(data::DataSource* source) : source_(source) {}

// The connected lambda captures this and has no receiver object by which Qt could drop it, so it
// must be disconnected before the pipeline goes.
DataSetPipeline::~DataSetPipeline() { QObject::disconnect(openedLink_); }

void DataSetPipeline::setDataSource(data::DataSource* source) {
  source_ = source;
  // Drops the old data set at once; the new source's data set is picked up at the next access.
  watch(nullptr);
}

// Follows the data set the source points at now; opening it again (or
// switching to another one) changes the structure version, so cached field
// indexes are looked up again.
void DataSetPipeline::watch(data::DataSet* dataSet) const {
  if (dataSet == watched_) return;
  QObject::disconnect(openedLink_);
  watched_ = dataSet;
  ++version_;
  if (dataSet) openedLink_ = QObject::connect(dataSet, &data::DataSet::opened, [this] { ++version_; });
}

data::DataSet* DataSetPipeline::dataSet() const {
  data::DataSet* ds = source_ ? source_->dataSet() : nullptr;
  watch(ds);
  return ds;
}

void DataSetPipeline::first() {
  if (auto* ds = dataSet(); ds && ds->active()) ds->first();
}

void DataSetPipeline::next() {
  if (auto* ds = dataSet(); ds && ds->active()) ds->next();
}

bool DataSetPipeline::eof() const {
  auto* ds = dataSet();
  // Without an open data set the end is reached at once, so a loop that runs until eof() does
  // nothing.
  return !ds || !ds->active() || ds->eof();
}

int DataSetPipeline::recordCount() const {
  auto* ds = dataSet();
  return ds && ds->active() ? ds->recordCount() : 0;
}

int DataSetPipeline::fieldIndex(const QString& name) const {
  auto* ds = dataSet();
  if (!ds || !ds->active()) return -1;
  data::Field* f = ds->findField(name);
  return f ? f->index() : -1;
}

int DataSetPipeline::fieldCount() const {
  auto* ds = dataSet();
  return ds && ds->active() ? ds->fieldCount() : 0;
}

QString DataSetPipeline::fieldName(int index) const {
  auto* ds = dataSet();
  if (!ds || !ds->active() || index < 0 || index >= ds->fieldCount()) return {};
  return ds->field(index).fieldName();
}

platform::Value DataSetPipeline::value(int index) const {
  auto* ds = dataSet();
  if (!ds || !ds->active() || index < 0 || index >= ds->fieldCount()) return {};
  return ds->fieldValue(index);
}

std::uint64_t DataSetPipeline::structureVersion() const {
  // Called for its side effect: a switch of data set raises version_ before it is returned.
  dataSet();
  return version_;
}

std::shared_ptr<const void> DataSetPipeline::rowsToken() const {
  auto* cds = qobject_cast<data::ClientDataSet*>(dataSet());
  return cds ? cds->rowsToken() : nullptr;
}

void DataSetPipeline::beginBulkRead() {
  // Remembered so that endBulkRead() enables the same data set even if the source has moved to
  // another; the QPointer turns null if it is destroyed meanwhile.
  bulk_ = dataSet();
  if (bulk_) bulk_->disableControls();
}

void DataSetPipeline::endBulkRead() {
  if (bulk_) bulk_->enableControls();
  bulk_ = nullptr;
}

// A mark packs the bookmark (or record number) and the end flag.
Pipeline::Mark DataSetPipeline::mark() const {
  auto* ds = dataSet();
  // With no record to point at, the mark is position 0 with the end flag set.
  if (!ds || !ds->active() || ds->isEmpty()) return 1;
  Mark flag = ds->eof() ? 1 : 0;
  // The lowest bit holds the end flag: bookmark 7 gives 14 on a record and 15 at the end.
  if (auto* cds = qobject_cast<data::ClientDataSet*>(ds)) return static_cast<Mark>(cds->getBookmark()) * 2 + flag;
  return static_cast<Mark>(ds->recNo()) * 2 + flag;
}

void DataSetPipeline::restore(Mark mark) {
  auto* ds = dataSet();
  if (!ds || !ds->active() || ds->isEmpty()) return;
  bool atEnd = (mark % 2) != 0;
  Mark position = mark / 2;
  if (auto* cds = qobject_cast<data::ClientDataSet*>(ds)) {
    cds->gotoBookmark(static_cast<data::Bookmark>(position));
  } else {
    // Record numbers offer no direct jump here, so this walks from the start: mark 10 stops at
    // record 5, or at the end if there are fewer.
    ds->first();
    while (!ds->eof() && ds->recNo() < position) ds->next();
  }
  // A position alone lands on a record, so the end state is rebuilt by stepping past the last one.
  if (atEnd && !ds->eof()) {
    ds->last();
    ds->next();
  }
}

void DataSetPipeline::release(Mark mark) {
  auto* ds = dataSet();
  if (!ds || !ds->active() || ds->isEmpty()) return;
  // Halving removes the end flag and leaves the bookmark; record numbers hold nothing to free.
  if (auto* cds = qobject_cast<data::ClientDataSet*>(ds)) cds->freeBookmark(static_cast<data::Bookmark>(mark / 2));
}

}  // namespace report
