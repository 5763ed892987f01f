#pragma once
// The item model that every grid of the module shows a client data set
// through: one row per visible record (in the order of the data set's filter
// and index), one column per field, in field order.
//
//  - Texts: each value as the grid shows it (see fieldDisplayText); numbers
//    are right-aligned.
//  - Captions: the field name, unless the grid gives a column a caption of
//    its own.
//  - The model resets when the data set opens, closes, or rebuilds its
//    visible records (filter, index, emptied); rows fetched in later packets
//    are inserted at the end. A grid fetches the next packet when it scrolls
//    to the last fetched row (canFetchMore/fetchMore), never sooner.
//  - Current record: selectionModel() keeps the view's current row and the
//    data set's current record together both ways (a view takes it with
//    setSelectionModel after setModel).
//  - Editing: only a tick column (setCheckField) can be edited; ticking or
//    unticking a row makes it current, puts the data set into edit state,
//    writes the checked or unchecked value and posts. Every other cell is
//    read-only.
#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

#include "data_access/ClientDataSet.h"
#include "data_access/DataTypes.h"
#include "platform/FormatSettings.h"
#include "platform/Value.h"

namespace controls {

// The text of a value in a field of the given type: empty for null; whole
// numbers as digits; other numbers in their shortest exact form with the
// settings' decimal separator; dates in the short date format, date-times
// with the time when it is not midnight; texts as they are; binary data as
// "(BLOB)".
QString fieldDisplayText(const platform::Value& value, data::FieldType type,
                         const platform::FormatSettings& s = platform::formatSettings());

class ClientDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ClientDataSetModel(data::ClientDataSet* dataSet = nullptr, QObject* parent = nullptr);
  ~ClientDataSetModel() override;

  data::ClientDataSet* dataSet() const { return dataSet_; }
  void setDataSet(data::ClientDataSet* dataSet);

  // Caption of a column (field position); an empty caption shows as blank.
  // Captions stay through re-opens until cleared.
  void setColumnCaption(int column, const QString& caption);
  void clearColumnCaptions();
  QString columnCaption(int column) const;

  // The field shown as a tick column: checked when its value reads as the
  // checked value's text. Found by name at every open; empty name = none.
  void setCheckField(const QString& name, const platform::Value& checked = platform::Value("1"),
                     const platform::Value& unchecked = platform::Value("0"));
  int checkColumn() const { return checkColumn_; }  // -1 when the data set has no such field

  // Follows the data set's current record (see above).
  QItemSelectionModel* selectionModel() const { return selection_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  void resetAll();
  void onRecordChanged();
  void followCurrentRecord();
  void onCurrentRowChanged(const QModelIndex& current);
  void refreshCurrentRow();
  bool active() const;
  int findCheckColumn() const;

  QPointer<data::ClientDataSet> dataSet_;
  std::vector<QMetaObject::Connection> links_;
  QItemSelectionModel* selection_;
  int rows_ = 0;
  int columns_ = 0;
  int currentRow_ = -1;
  int checkColumn_ = -1;
  bool syncing_ = false;
  QHash<int, QString> captions_;
  QString checkField_;
  platform::Value checked_, unchecked_;
};

}  // namespace controls
