/*
 * Shows a client data set as a Qt table and keeps the view's current row in step with the data
 * set's current record. The signals linked in setDataSet end in a full reset, in rows appended at
 * the end, or in a repaint of the current row. rows_ and columns_ are the sizes views have been
 * told about, so they change between the begin and end calls of the model protocol. Cell values
 * are not cached but read from the data set when a view asks. In the other direction, a new
 * current row or a ticked box moves the data set through runGuarded.
 */
#include "controls/ClientDataSetModel.h"

#include "data_access/CellValues.h"
#include "platform/DateTimeFormat.h"
#include "platform_ui/UiServices.h"

namespace controls {

using data::ClientDataSet;
using data::DataSet;
using data::Field;
using data::FieldType;
using platform::Value;
using platform::ValueKind;

// The value's kind picks the format; the field type matters just for date-times. A float is first
// written with a point, which is then swapped: 2.5 becomes "2,5" where the settings' decimal
// separator is a comma.
QString fieldDisplayText(const Value& value, FieldType type, const platform::FormatSettings& s) {
  switch (value.kind()) {
    case ValueKind::Null: return QString();
    case ValueKind::Integer: return QString::number(value.toInt());
    case ValueKind::Float: {
      QString text = platform::databaseNumberText(value.toFloat());
      return text.replace('.', s.decimalSeparator);
    }
    case ValueKind::DateTime:
      // A pure date arrives in the same value kind as a date-time, so the field type has to tell
      // them apart.
      if (type == FieldType::Date) return platform::formatShortDate(value.toDateTime(), s);
      return platform::formatDateTime(QStringLiteral("c"), value.toDateTime(), s);
    case ValueKind::Text: return value.toText();
    case ValueKind::Bytes: return QStringLiteral("(BLOB)");
  }
  return QString();
}

ClientDataSetModel::ClientDataSetModel(ClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), selection_(new QItemSelectionModel(this, this)) {
  // Connected before setDataSet, so the selection model is ready when the first reset looks for
  // the current record.
  connect(selection_, &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { onCurrentRowChanged(current); });
  setDataSet(dataSet);
}

// Cuts the links while the members still exist; QObject's own destructor would do it after
// captions_, links_ and the others are gone, and the linked lambdas use this model's state.
ClientDataSetModel::~ClientDataSetModel() {
  for (auto& link : links_) disconnect(link);
}

bool ClientDataSetModel::active() const { return dataSet_ && dataSet_->active(); }

void ClientDataSetModel::setDataSet(ClientDataSet* dataSet) {
  for (auto& link : links_) disconnect(link);
  links_.clear();
  dataSet_ = dataSet;
  if (dataSet) {
    links_.push_back(connect(dataSet, &DataSet::opened, this, [this] { resetAll(); }));
    links_.push_back(connect(dataSet, &DataSet::closed, this, [this] { resetAll(); }));
    links_.push_back(connect(dataSet, &ClientDataSet::rowsRebuilt, this, [this] { resetAll(); }));
    links_.push_back(connect(dataSet, &DataSet::recordChanged, this, [this] { onRecordChanged(); }));
    links_.push_back(connect(dataSet, &DataSet::fieldChanged, this, [this](int) { refreshCurrentRow(); }));
    links_.push_back(connect(dataSet, &DataSet::stateChanged, this, [this] { refreshCurrentRow(); }));
    // Qt clears the QPointer before it emits destroyed, so active() is already false here and the
    // reset leaves an empty model.
    links_.push_back(connect(dataSet, &QObject::destroyed, this, [this] { resetAll(); }));
  }
  resetAll();
}

// Reads both sizes and the tick column afresh; captions_ is left alone. A model reset makes the
// selection model drop its current index, so followCurrentRecord has to run after endResetModel to
// set it again.
void ClientDataSetModel::resetAll() {
  beginResetModel();
  rows_ = active() ? dataSet_->recordCount() : 0;
  columns_ = active() ? dataSet_->fieldCount() : 0;
  currentRow_ = -1;
  checkColumn_ = findCheckColumn();
  endResetModel();
  followCurrentRecord();
}

// The data set moved or its records changed: rows fetched in a packet are
// added at the end; any other change of the count is a new set of rows.
void ClientDataSetModel::onRecordChanged() {
  const int count = active() ? dataSet_->recordCount() : 0;
  if (count > rows_ && active() && dataSet_->fieldCount() == columns_) {
    // First and last row are both inclusive: growing from 50 to 80 records announces rows 50 to
    // 79. Rows already known keep their place, so the view keeps its scroll position and
    // selection.
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count != rows_) {
    // The reset already ends with followCurrentRecord, hence the return.
    resetAll();
    return;
  }
  // A move changes no cell (posted and cancelled edits come as state changes).
  followCurrentRecord();
}

// Carries the data set's position over to the view. recNo counts from 1 and model rows from 0, so
// record 1 is row 0; a row outside the announced range leaves the selection as it is.
void ClientDataSetModel::followCurrentRecord() {
  const int row = active() ? dataSet_->recNo() - 1 : -1;
  currentRow_ = row;
  if (row < 0 || row >= rows_ || columns_ == 0) return;
  QModelIndex current = selection_->currentIndex();
  // Already on that row: the selection and the column the user stands in stay untouched.
  if (current.isValid() && current.row() == row) return;
  const int column = current.isValid() ? current.column() : 0;
  // The flag tells onCurrentRowChanged that this change came from the data set, so it is not sent
  // back as another move.
  syncing_ = true;
  selection_->setCurrentIndex(index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncing_ = false;
}

// Carries the view's position over to the data set. Changes made by followCurrentRecord and rows
// that are already the current record stop here; moveTo takes the row counted from 0, unlike
// recNo.
void ClientDataSetModel::onCurrentRowChanged(const QModelIndex& current) {
  if (syncing_ || !active() || !current.isValid()) return;
  if (current.row() == dataSet_->recNo() - 1) return;
  platform::runGuarded([&] { dataSet_->moveTo(current.row()); });
}

// Repaints the whole row whichever field changed. The row is checked against rows_ because the
// data set may stand on a record not yet announced to the views.
void ClientDataSetModel::refreshCurrentRow() {
  if (!active() || columns_ == 0) return;
  const int row = dataSet_->recNo() - 1;
  if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void ClientDataSetModel::setColumnCaption(int column, const QString& caption) {
  captions_[column] = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void ClientDataSetModel::clearColumnCaptions() {
  captions_.clear();
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

// Looks for the entry itself rather than for a non-empty text, so a caption set to blank still
// hides the field name.
QString ClientDataSetModel::columnCaption(int column) const {
  auto it = captions_.find(column);
  if (it != captions_.end()) return *it;
  return active() && column >= 0 && column < columns_ ? dataSet_->field(column).fieldName() : QString();
}

// The old and the new tick column both change their look, and so does each box when the values
// change, so the whole table is announced as changed.
void ClientDataSetModel::setCheckField(const QString& name, const Value& checked, const Value& unchecked) {
  checkField_ = name;
  checked_ = checked;
  unchecked_ = unchecked;
  checkColumn_ = findCheckColumn();
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

// The result -1 equals no valid column, so the comparisons in data, flags and setData need no
// separate test for "no tick column".
int ClientDataSetModel::findCheckColumn() const {
  if (checkField_.isEmpty() || !active()) return -1;
  const Field* f = dataSet_->findField(checkField_);
  return f ? f->index() : -1;
}

int ClientDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ClientDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ClientDataSetModel::data(const QModelIndex& index, int role) const {
  if (!active() || !index.isValid() || index.row() >= rows_ || index.column() >= columns_) return QVariant();
  const Field& field = dataSet_->field(index.column());
  const bool tick = index.column() == checkColumn_;
  switch (role) {
    case Qt::DisplayRole:
      // No text in a tick column, or the view would draw the value beside its box.
      if (tick) return QVariant();
      return fieldDisplayText(dataSet_->valueAt(index.row(), index.column()), field.dataType());
    case Qt::CheckStateRole:
      if (!tick) return QVariant();
      // Compared as text, so the field and checked_ may hold different value kinds. Whatever
      // differs from the checked text shows as unchecked, not just the unchecked value.
      return dataSet_->valueAt(index.row(), index.column()).toText() == checked_.toText() ? Qt::Checked
                                                                                           : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (tick) return int(Qt::AlignCenter);
      return data::isNumericField(field.dataType()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return QVariant();
  }
}

QVariant ClientDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // The base class would number the rows here.
  if (orientation == Qt::Vertical) return QVariant();
  return columnCaption(section);
}

Qt::ItemFlags ClientDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == checkColumn_) f |= Qt::ItemIsUserCheckable;
  return f;
}

// The move comes first because edit, setFieldValue and post work on the current record.
// dataChanged is not emitted here; the repaint comes through the field and state signals linked in
// setDataSet. Returns what runGuarded reports.
bool ClientDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !active() || !index.isValid() || index.column() != checkColumn_) return false;
  const bool on = value.toInt() == Qt::Checked;
  return platform::runGuarded([&] {
    dataSet_->moveTo(index.row());
    dataSet_->edit();
    dataSet_->setFieldValue(index.column(), on ? checked_ : unchecked_);
    dataSet_->post();
  });
}

bool ClientDataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && active() && !dataSet_->allFetched();
}

// Inserts nothing itself: the new rows reach the views through recordChanged and onRecordChanged.
void ClientDataSetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  platform::runGuarded([&] { dataSet_->getNextPacket(); });
}

}  // namespace controls
