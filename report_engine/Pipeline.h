#pragma once
// A report's view of its data: a forward cursor over records with fields by
// name. The engine runs a pipeline until its data ends. It looks one record
// ahead to find where a group ends, and pages generated on demand resume
// where they stopped, so a pipeline can hand out marks of its position and
// return to them.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/Value.h"

namespace report {

class Pipeline {
 public:
  using Mark = std::int64_t;

  virtual ~Pipeline() = default;

  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }

  virtual void first() = 0;
  virtual void next() = 0;
  // True on empty data and after next() past the last record. The fields
  // then still read the last record.
  virtual bool eof() const = 0;
  virtual int recordCount() const = 0;

  // Index of a field (names compare without regard to case); -1 when there
  // is none. The index stays valid until structureVersion() changes.
  virtual int fieldIndex(const QString& name) const = 0;
  // The fields, by index from 0 (none while there is no data structure).
  virtual int fieldCount() const = 0;
  virtual QString fieldName(int index) const = 0;
  virtual platform::Value value(int index) const = 0;
  // Value by name; throws platform::Error "Field 'NAME' not found".
  platform::Value value(const QString& name) const;
  // Changes whenever the fields may have changed (the data was reopened).
  virtual std::uint64_t structureVersion() const { return 0; }
  // A token of the records as the pipeline gives them now, from the first:
  // while it lives, a pipeline giving the same token again gives the same
  // fields and values in the same order, so what was made of them may be
  // taken again. Null when not known. Hold it weakly.
  virtual std::shared_ptr<const void> rowsToken() const { return {}; }
  // Around a run of moves that nothing needs to follow one record at a time
  // (a section's rows read at once): whatever watches the data hears of
  // the move once, at the end. The two calls pair up.
  virtual void beginBulkRead() {}
  virtual void endBulkRead() {}

  // The current position, and a return to it. A mark stays valid while the
  // data is not reopened.
  virtual Mark mark() const = 0;
  virtual void restore(Mark mark) = 0;
  virtual void release(Mark) {}

 private:
  QString name_;
};

}  // namespace report
