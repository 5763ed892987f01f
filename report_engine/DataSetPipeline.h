#pragma once
// A pipeline over the data set of a data source (usually a client data set
// holding the whole result in memory). It reads the data set in place: no
// row is copied.
#include <QMetaObject>
#include <QPointer>

#include "report_engine/Pipeline.h"

namespace data {
class DataSet;
class DataSource;
}  // namespace data

namespace report {

class DataSetPipeline : public Pipeline {
 public:
  explicit DataSetPipeline(data::DataSource* source = nullptr);
  ~DataSetPipeline() override;
  DataSetPipeline(const DataSetPipeline&) = delete;
  DataSetPipeline& operator=(const DataSetPipeline&) = delete;

  data::DataSource* dataSource() const { return source_; }
  void setDataSource(data::DataSource* source);

  void first() override;
  void next() override;
  // A closed data set counts as empty.
  bool eof() const override;
  int recordCount() const override;
  int fieldIndex(const QString& name) const override;
  int fieldCount() const override;
  QString fieldName(int index) const override;
  using Pipeline::value;
  platform::Value value(int index) const override;
  std::uint64_t structureVersion() const override;
  // A client data set's own (ClientDataSet::rowsToken); none for others.
  std::shared_ptr<const void> rowsToken() const override;
  // The data set's controls disabled meanwhile (one refresh at the end).
  void beginBulkRead() override;
  void endBulkRead() override;
  // Bookmarks on a client data set; the record number elsewhere.
  Mark mark() const override;
  void restore(Mark mark) override;
  void release(Mark mark) override;

 private:
  data::DataSet* dataSet() const;
  void watch(data::DataSet* dataSet) const;

  data::DataSource* source_ = nullptr;
  mutable data::DataSet* watched_ = nullptr;
  mutable QMetaObject::Connection openedLink_;
  mutable std::uint64_t version_ = 0;
  QPointer<data::DataSet> bulk_;  // the data set whose controls a bulk read disabled
};

}  // namespace report
