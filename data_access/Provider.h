#pragma once
// A data-set provider: hands the rows of its query to a client data set.
#include <QObject>

#include "data_access/Query.h"

namespace data {

enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };

class Provider : public QObject {
  Q_OBJECT
 public:
  explicit Provider(Query* dataSet = nullptr, QObject* parent = nullptr) : QObject(parent), dataSet_(dataSet) {}
  Query* dataSet() const { return dataSet_; }
  void setDataSet(Query* q) { dataSet_ = q; }
  // poAllowCommandText: a client data set may send its own statement text.
  bool allowCommandText = false;
  UpdateMode updateMode = UpdateMode::WhereAll;

 private:
  Query* dataSet_ = nullptr;
};

}  // namespace data
