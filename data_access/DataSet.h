#pragma once
// The common face of queries and client data sets: open and close, a current
// record, navigation and fields by name or position. Data-aware controls and
// report pipelines watch a data set through its signals (usually by way of a
// DataSource).
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "data_access/Field.h"
#include "platform/Value.h"

namespace data {

enum class DataSetState { Inactive, Browse, Edit };

class DataSet : public QObject {
  Q_OBJECT
 public:
  explicit DataSet(QObject* parent = nullptr);
  ~DataSet() override;

  virtual void open() = 0;
  virtual void close() = 0;
  bool active() const { return state() != DataSetState::Inactive; }
  virtual DataSetState state() const = 0;

  // Navigation over the visible records (a client data set's filter hides
  // records). eof() is true after next() past the last record and on an empty
  // data set; bof() before the first.
  virtual void first() = 0;
  virtual void next() = 0;
  virtual void prior() = 0;
  virtual void last() = 0;
  virtual bool eof() const = 0;
  virtual bool bof() const = 0;
  virtual bool isEmpty() const = 0;
  // Visible records (a query counts the rows fetched so far).
  virtual int recordCount() const = 0;
  // 1-based number of the current record among the visible ones; 0 when none.
  virtual int recNo() const = 0;

  // Fields of the open data set, in the order of the statement's columns.
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field& field(int index) const { return *fields_.at(index); }
  // Case-insensitive. fieldByName throws DatabaseError "Field 'NAME' not found".
  Field* findField(const QString& name) const;
  Field& fieldByName(const QString& name) const;

  // Value of a field at the current record; used by Field.
  virtual platform::Value fieldValue(int index) const = 0;
  virtual void setFieldValue(int index, const platform::Value& value);

  // While controls are disabled, navigation emits no recordChanged().
  void disableControls() { ++controlsDisabled_; }
  void enableControls();
  bool controlsDisabled() const { return controlsDisabled_ > 0; }

 signals:
  void opened();
  void closed();
  // The current record moved, or the records changed (filter, refresh).
  void recordChanged();
  // A field of the current record was written.
  void fieldChanged(int index);
  void stateChanged();

 protected:
  // For implementations: replace the field list (on open) or clear it (on close).
  void setFields(std::vector<std::unique_ptr<Field>> fields);
  void clearFields() { fields_.clear(); }
  void notifyRecordChanged();

 private:
  std::vector<std::unique_ptr<Field>> fields_;
  int controlsDisabled_ = 0;
};

// A data set as the controls see it: the link between a data set and the
// data-aware controls or report pipelines that show it.
class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);
  DataSet* dataSet() const { return dataSet_; }
  void setDataSet(DataSet* dataSet);
  DataSetState state() const;
  // Puts the data set into edit state when it is browsing (client data sets).
  void edit();

 signals:
  void dataChanged();     // opened, closed, moved, refreshed
  void fieldChanged(int index);
  void stateChanged();

 private:
  DataSet* dataSet_ = nullptr;
  QMetaObject::Connection links_[5];
  QMetaObject::Connection destroyedLink_;  // forgets a data set destroyed first
};

}  // namespace data
