/*
 * Keeps a table of values in one flat vector, row after row, and walks it with a cursor made of a
 * position and an end flag. addRow() fills the table, first() and next() move the cursor, and
 * value() reads the record under it. At the end the position stays on the last record, whose
 * values remain readable.
 */
#include "report_engine/MemoryPipeline.h"

#include "platform/Errors.h"

namespace report {

MemoryPipeline::MemoryPipeline(QStringList fieldNames) : names_(std::move(fieldNames)) {}

void MemoryPipeline::addRow(std::vector<platform::Value> row) {
  if (row.size() > static_cast<std::size_t>(names_.size()))
    throw platform::Error(QStringLiteral("Row has more values than the pipeline has fields"));
  // Equal row widths are what lets value() find a cell by multiplication: with 3 fields, field 1
  // of record 2 is cell 2 * 3 + 1 = 7.
  row.resize(names_.size());
  for (auto& v : row) cells_.push_back(std::move(v));
  ++rows_;
  if (rows_ == 1) eof_ = false;
}

void MemoryPipeline::reserve(int rows) { cells_.reserve(static_cast<std::size_t>(rows) * names_.size()); }

void MemoryPipeline::clear() {
  cells_.clear();
  rows_ = 0;
  pos_ = 0;
  eof_ = true;
  ++version_;
}

void MemoryPipeline::first() {
  pos_ = 0;
  eof_ = rows_ == 0;
}

void MemoryPipeline::next() {
  if (pos_ + 1 < rows_) ++pos_;
  else eof_ = true;
}

int MemoryPipeline::fieldIndex(const QString& name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

platform::Value MemoryPipeline::value(int index) const {
  if (rows_ == 0 || index < 0 || index >= names_.size()) return {};
  return cells_[static_cast<std::size_t>(pos_) * names_.size() + index];
}

// A mark packs the position and the end flag.
Pipeline::Mark MemoryPipeline::mark() const { return static_cast<Mark>(pos_) * 2 + (eof_ ? 1 : 0); }

// Undoes mark(): 7 gives position 3 with the end flag set. A position past the rows falls back to
// the last one.
void MemoryPipeline::restore(Mark mark) {
  pos_ = static_cast<int>(mark / 2);
  eof_ = (mark % 2) != 0 || rows_ == 0;
  if (pos_ >= rows_) pos_ = rows_ > 0 ? rows_ - 1 : 0;
}

}  // namespace report
