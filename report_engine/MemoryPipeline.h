#pragma once
// A pipeline over rows held in memory: for reports built in code, tests and
// benchmarks.
#include <QStringList>
#include <vector>

#include "report_engine/Pipeline.h"

namespace report {

class MemoryPipeline : public Pipeline {
 public:
  explicit MemoryPipeline(QStringList fieldNames = {});

  const QStringList& fieldNames() const { return names_; }
  // A row has one value per field; a shorter row is padded with nulls, a
  // longer one throws platform::Error.
  void addRow(std::vector<platform::Value> row);
  void reserve(int rows);
  // Removes every row (the data is "reopened": marks become invalid).
  void clear();

  void first() override;
  void next() override;
  bool eof() const override { return eof_; }
  int recordCount() const override { return rows_; }
  int fieldIndex(const QString& name) const override;
  int fieldCount() const override { return static_cast<int>(names_.size()); }
  QString fieldName(int index) const override { return names_.value(index); }
  using Pipeline::value;
  platform::Value value(int index) const override;
  std::uint64_t structureVersion() const override { return version_; }
  Mark mark() const override;
  void restore(Mark mark) override;

  // The record the cursor stands on, from 0.
  int position() const { return pos_; }

 private:
  QStringList names_;
  std::vector<platform::Value> cells_;
  int rows_ = 0;
  int pos_ = 0;
  bool eof_ = true;
  std::uint64_t version_ = 0;
};

}  // namespace report
