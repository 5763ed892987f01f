#include "data_access/ClientDataSet.h"

#include <algorithm>
#include <QPointer>
#include <optional>

#include "data_access/ColumnStore.h"
#include "data_access/FilterExpression.h"
#include "data_access/LoadedRows.h"

namespace data {

using platform::Value;

struct ClientDataSet::Impl {
  bool active = false;
  DataSetState state = DataSetState::Inactive;
  // The rows of the current load (none while closed), which the recent
  // loads may share; a load is forgotten there before it changes.
  std::shared_ptr<LoadedRows> rows = std::make_shared<LoadedRows>();
  std::vector<ColumnInfo> columnInfos;
  std::vector<FieldType> types;
  RecentLoads recent;

  std::vector<ColumnStore>& columns() { return rows->columns; }
  const std::vector<ColumnStore>& columns() const { return rows->columns; }
  std::size_t rowCount() const { return rows->count; }
  // The current load is about to change: no longer shared or vouched for.
  void changingRows() {
    recent.forget(rows.get());
    rows->token.reset();
  }

  // Rows still to come from the provider's query (packets).
  QPointer<Query> source;
  bool exhausted = true;
  bool editedWhileLoading = false;  // a row posted before the last packet

  // Visible rows in order, when a filter or an index is on; otherwise every
  // row in the order of arrival.
  bool useView = false;
  std::vector<int> view;
  // The position of each row in `view` (-1 when hidden), made on the first
  // bookmark sought in this view: a report restores a bookmark for every
  // band it prints, which a search of the view would make quadratic.
  std::vector<int> viewPositions;
  int pos = -1;  // among the visible rows
  bool atEof = true;
  bool atBof = true;

  QString filterText;
  std::unique_ptr<FilterExpression> filter;  // parsed (and bound while open)
  bool filtered = false;

  QString indexNames;
  std::vector<int> indexFields;

  std::vector<std::optional<Value>> editBuffer;

  int visibleCount() const { return useView ? static_cast<int>(view.size()) : static_cast<int>(rowCount()); }
  int rowAt(int p) const { return useView ? view[p] : p; }
  int currentRow() const { return pos >= 0 && pos < visibleCount() ? rowAt(pos) : -1; }

  // The position of `row` among the visible rows, -1 when it is hidden.
  int positionOfRow(int row) {
    if (!useView) return row;
    if (viewPositions.size() != rowCount()) {
      viewPositions.assign(rowCount(), -1);
      for (std::size_t p = 0; p < view.size(); ++p) viewPositions[view[p]] = static_cast<int>(p);
    }
    return viewPositions[row];
  }

  std::vector<FilterExpression::FieldInfo> fieldInfos(const DataSet& ds) const {
    std::vector<FilterExpression::FieldInfo> out;
    for (int i = 0; i < ds.fieldCount(); ++i) out.push_back({ds.field(i).fieldName(), ds.field(i).dataType()});
    return out;
  }

  bool passes(int row) const {
    if (!filtered || !filter) return true;
    return filter->matches([&](int c) { return rows->columns[c].value(row); });
  }
};

namespace {

int compareKey(const Value& a, const Value& b) {
  // Nulls first, then numbers and dates by value, texts character by character.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const bool aNum = a.isNumber() || a.kind() == platform::ValueKind::DateTime;
  const bool bNum = b.isNumber() || b.kind() == platform::ValueKind::DateTime;
  if (a.kind() == platform::ValueKind::Integer && b.kind() == platform::ValueKind::Integer) return sign(a.toInt(), b.toInt());
  if (a.kind() == platform::ValueKind::DateTime && b.kind() == platform::ValueKind::DateTime)
    return sign(a.toDateTime(), b.toDateTime());  // as moments, also before day 0
  if (aNum && bNum) return sign(a.toFloat(), b.toFloat());
  if (aNum != bNum) return aNum ? -1 : 1;
  return sign(a.toText().compare(b.toText(), Qt::CaseSensitive), 0);
}

}  // namespace

ClientDataSet::ClientDataSet(QObject* parent) : DataSet(parent), d_(std::make_unique<Impl>()) {}

ClientDataSet::~ClientDataSet() = default;

DataSetState ClientDataSet::state() const { return d_->state; }

void ClientDataSet::open() {
  if (d_->active) return;
  if (!provider_) throw DatabaseError("Client data set has no provider");
  Query* query = provider_->dataSet();
  if (!query) throw DatabaseError("Provider has no data set");
  if (!commandText_.isEmpty()) {
    if (!provider_->allowCommandText) throw DatabaseError("The provider does not allow command text");
    query->setSqlText(commandText_);
  }
  query->close();
  query->open();

  d_->columnInfos = query->columns();
  d_->types = query->fieldTypes();
  const std::vector<ColumnInfo>& columns = d_->columnInfos;
  std::vector<std::unique_ptr<Field>> fields;
  for (int i = 0; i < static_cast<int>(d_->types.size()); ++i) {
    int size = storageKindFor(d_->types[i]) == StorageKind::Text ? columns[i].precision : 0;
    fields.push_back(std::make_unique<Field>(*this, i, columns[i].name, d_->types[i], size));
  }
  // A result that the driver gives again as it gave it before is taken
  // from that load, without reading its rows.
  const DriverStatement* cursor = query->cursor();
  if (auto kept = d_->recent.find(cursor ? cursor->resultIdentity() : nullptr, columns, d_->types)) {
    d_->rows = std::move(kept);
    d_->source = nullptr;
    d_->exhausted = true;
    query->close();
  } else {
    d_->rows = std::make_shared<LoadedRows>(d_->types);
    d_->source = query;
    d_->exhausted = false;
    d_->editedWhileLoading = false;
    try {
      fetchRows(packetRecords_ < 0 ? -1 : packetRecords_);
    } catch (...) {
      d_->rows = std::make_shared<LoadedRows>();
      d_->source = nullptr;
      d_->exhausted = true;
      query->close();
      throw;
    }
  }
  setFields(std::move(fields));
  d_->active = true;
  d_->state = DataSetState::Browse;
  // A filter or index set while closed takes effect now; a filter that names
  // an unknown field fails the open.
  try {
    if (d_->filter) d_->filter->bind(d_->fieldInfos(*this));
    if (!d_->indexNames.isEmpty()) d_->indexFields = resolveIndex(d_->indexNames);
  } catch (...) {
    close();
    throw;
  }
  rebuildView(-1);
  d_->pos = d_->visibleCount() > 0 ? 0 : -1;
  d_->atBof = true;
  d_->atEof = d_->visibleCount() == 0;
  emit opened();
  emit stateChanged();
  notifyRecordChanged();
}

void ClientDataSet::close() {
  if (!d_->active) return;
  d_->editBuffer.clear();
  if (d_->source && !d_->exhausted) d_->source->close();
  d_->source = nullptr;
  d_->exhausted = true;
  d_->active = false;
  d_->state = DataSetState::Inactive;
  d_->rows = std::make_shared<LoadedRows>();
  d_->view.clear();
  d_->view.shrink_to_fit();
  d_->viewPositions = {};
  d_->useView = false;
  d_->indexFields.clear();
  d_->pos = -1;
  clearFields();
  emit closed();
  emit stateChanged();
}

// Reads up to `limit` rows (-1 = all) from the query's cursor straight into
// the column stores.
int ClientDataSet::fetchRows(int limit) {
  if (d_->exhausted || !d_->source) return 0;
  DriverStatement* cursor = d_->source->cursor();
  if (!cursor) {
    d_->exhausted = true;
    throw DatabaseError("Cannot fetch more rows: the query was closed");
  }
  LoadedRows& rows = *d_->rows;
  ColumnStore* cols = rows.columns.data();
  const int n = static_cast<int>(rows.columns.size());
  int fetched = 0;
  // A failure here leaves a row half appended: the callers close.
  while ((limit < 0 || fetched < limit) && cursor->next()) {
    for (int c = 0; c < n; ++c) cols[c].append(cursor->cell(c));
    ++fetched;
  }
  rows.count += fetched;
  rows.arena.trim();
  if (limit < 0 || fetched < limit) {
    d_->exhausted = true;
    // Every row is in: the load is vouched for while no row changes, and
    // kept for a reopening that the driver answers with the same result
    // (a load edited between packets is neither).
    if (!d_->editedWhileLoading) {
      rows.token = std::make_shared<const char>();
      d_->recent.keep(cursor->resultIdentity(), d_->columnInfos, d_->types, d_->rows);
    }
    d_->source->close();  // frees the statement
  }
  return fetched;
}

bool ClientDataSet::getNextPacket() {
  if (!d_->active || d_->exhausted) return false;
  const int keep = d_->currentRow();
  int fetched = 0;
  try {
    fetched = fetchRows(packetRecords_ <= 0 ? -1 : packetRecords_);
  } catch (...) {
    // Rows that stop short of the statement's would pass for all of them.
    close();
    throw;
  }
  if (fetched == 0) return false;
  if (d_->useView) rebuildView(keep);
  if (d_->pos < 0 && d_->visibleCount() > 0) d_->pos = 0;
  d_->atEof = d_->visibleCount() == 0;
  notifyRecordChanged();
  return true;
}

std::vector<int> ClientDataSet::resolveIndex(const QString& names) const {
  std::vector<int> out;
  for (const QString& part : names.split(';', Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    if (name.isEmpty()) continue;
    out.push_back(fieldByName(name).index());
  }
  return out;
}

// Recomputes the visible rows after a change of filter, index or data, and
// keeps `keepRow` current when it stays visible.
void ClientDataSet::rebuildView(int keepRow) {
  const bool filtering = d_->filtered && d_->filter;
  d_->useView = filtering || !d_->indexFields.empty();
  d_->view.clear();
  d_->viewPositions = {};
  if (!d_->useView) {
    d_->view.shrink_to_fit();
  } else {
    for (int row = 0; row < static_cast<int>(d_->rowCount()); ++row)
      if (!filtering || d_->passes(row)) d_->view.push_back(row);
    if (!d_->indexFields.empty()) {
      const auto& cols = d_->columns();
      const auto& keys = d_->indexFields;
      std::stable_sort(d_->view.begin(), d_->view.end(), [&](int x, int y) {
        for (int k : keys) {
          int c = compareKey(cols[k].value(x), cols[k].value(y));
          if (c) return c < 0;
        }
        return false;
      });
    }
  }
  d_->pos = -1;
  if (keepRow >= 0) {
    if (!d_->useView) {
      d_->pos = keepRow < static_cast<int>(d_->rowCount()) ? keepRow : -1;
    } else {
      auto it = std::find(d_->view.begin(), d_->view.end(), keepRow);
      if (it != d_->view.end()) d_->pos = static_cast<int>(it - d_->view.begin());
    }
  }
  if (d_->pos < 0 && d_->visibleCount() > 0) d_->pos = 0;
  d_->atBof = d_->pos <= 0;
  d_->atEof = d_->visibleCount() == 0;
  emit rowsRebuilt();
}

void ClientDataSet::postIfEditing() {
  if (d_->state == DataSetState::Edit) post();
}

void ClientDataSet::first() {
  postIfEditing();
  d_->pos = d_->visibleCount() > 0 ? 0 : -1;
  d_->atBof = true;
  d_->atEof = d_->visibleCount() == 0;
  notifyRecordChanged();
}

void ClientDataSet::next() {
  postIfEditing();
  if (d_->pos + 1 >= d_->visibleCount()) {
    // Fetch on demand: the next packet, until one shows a visible row.
    while (d_->pos + 1 >= d_->visibleCount() && getNextPacket()) {}
  }
  if (d_->pos + 1 < d_->visibleCount()) {
    ++d_->pos;
    d_->atBof = false;
    d_->atEof = false;
    notifyRecordChanged();
  } else {
    d_->atEof = true;
  }
}

void ClientDataSet::prior() {
  postIfEditing();
  d_->atEof = false;
  if (d_->pos > 0) {
    --d_->pos;
    d_->atBof = false;
    notifyRecordChanged();
  } else {
    d_->atBof = true;
  }
}

void ClientDataSet::last() {
  postIfEditing();
  while (getNextPacket()) {}
  d_->pos = d_->visibleCount() - 1;
  d_->atEof = d_->visibleCount() == 0;
  d_->atBof = d_->visibleCount() == 0;
  notifyRecordChanged();
}

bool ClientDataSet::eof() const { return !d_->active || d_->visibleCount() == 0 || d_->atEof; }
bool ClientDataSet::bof() const { return !d_->active || d_->visibleCount() == 0 || d_->atBof; }
bool ClientDataSet::isEmpty() const { return !d_->active || d_->visibleCount() == 0; }
int ClientDataSet::recordCount() const { return d_->active ? d_->visibleCount() : 0; }
int ClientDataSet::recNo() const { return d_->active ? d_->pos + 1 : 0; }

Value ClientDataSet::fieldValue(int index) const {
  if (!d_->active || index < 0 || index >= static_cast<int>(d_->columns().size())) return Value();
  if (d_->state == DataSetState::Edit && d_->editBuffer[index]) return *d_->editBuffer[index];
  const int row = d_->currentRow();
  if (row < 0) return Value();
  return d_->columns()[index].value(static_cast<std::size_t>(row));
}

void ClientDataSet::setFieldValue(int index, const Value& value) {
  if (index < 0 || index >= static_cast<int>(d_->columns().size())) throw DatabaseError("Field index out of range");
  if (d_->state != DataSetState::Edit)
    throw DatabaseError("Cannot modify field '" + field(index).fieldName() + "': the data set is not in edit state");
  d_->editBuffer[index] = normalizedForField(value, d_->types[index]);
  emit fieldChanged(index);
}

QString ClientDataSet::filter() const { return d_->filterText; }

void ClientDataSet::setFilter(const QString& expression) {
  std::unique_ptr<FilterExpression> parsed;
  if (!expression.trimmed().isEmpty()) {
    parsed = FilterExpression::parse(expression);
    if (d_->active) parsed->bind(d_->fieldInfos(*this));
  }
  // Only a valid expression replaces the previous one.
  d_->filterText = expression;
  d_->filter = std::move(parsed);
  if (d_->active && d_->filtered) {
    postIfEditing();
    rebuildView(d_->currentRow());
    notifyRecordChanged();
  }
}

bool ClientDataSet::filtered() const { return d_->filtered; }

void ClientDataSet::setFiltered(bool on) {
  if (on == d_->filtered) return;
  d_->filtered = on;
  if (d_->active) {
    postIfEditing();
    rebuildView(d_->currentRow());
    notifyRecordChanged();
  }
}

QString ClientDataSet::indexFieldNames() const { return d_->indexNames; }

void ClientDataSet::setIndexFieldNames(const QString& names) {
  std::vector<int> fields;
  if (d_->active) fields = resolveIndex(names);  // throws for an unknown field
  d_->indexNames = names;
  d_->indexFields = std::move(fields);
  if (d_->active) {
    postIfEditing();
    rebuildView(d_->currentRow());
    notifyRecordChanged();
  }
}

void ClientDataSet::findNearest(const std::vector<Value>& key) {
  if (!d_->active) throw DatabaseError("Cannot search: the data set is closed");
  if (d_->indexFields.empty()) throw DatabaseError("Cannot search: no index is active");
  postIfEditing();
  while (getNextPacket()) {}
  const std::size_t parts = std::min(key.size(), d_->indexFields.size());
  std::vector<Value> probe;
  for (std::size_t k = 0; k < parts; ++k) probe.push_back(normalizedForField(key[k], d_->types[d_->indexFields[k]]));
  const auto& cols = d_->columns();
  auto below = [&](int row, const std::vector<Value>& want) {
    for (std::size_t k = 0; k < want.size(); ++k) {
      int c = compareKey(cols[d_->indexFields[k]].value(row), want[k]);
      if (c) return c < 0;
    }
    return false;
  };
  auto it = std::lower_bound(d_->view.begin(), d_->view.end(), probe, below);
  if (d_->view.empty()) {
    d_->pos = -1;
  } else {
    d_->pos = it == d_->view.end() ? static_cast<int>(d_->view.size()) - 1 : static_cast<int>(it - d_->view.begin());
  }
  d_->atBof = d_->pos <= 0;
  d_->atEof = d_->view.empty();
  notifyRecordChanged();
}

Bookmark ClientDataSet::getBookmark() const { return d_->active ? d_->currentRow() : -1; }

void ClientDataSet::gotoBookmark(Bookmark bookmark) {
  if (!d_->active) throw DatabaseError("Cannot go to a bookmark: the data set is closed");
  if (bookmark < 0 || bookmark >= static_cast<int>(d_->rowCount())) throw DatabaseError("Bookmark not found");
  postIfEditing();
  const int p = d_->positionOfRow(bookmark);
  if (p < 0) throw DatabaseError("Bookmark not found");
  d_->pos = p;
  d_->atBof = false;
  d_->atEof = false;
  notifyRecordChanged();
}

void ClientDataSet::freeBookmark(Bookmark) {}

void ClientDataSet::edit() {
  if (!d_->active) throw DatabaseError("Cannot edit: the data set is closed");
  if (d_->state == DataSetState::Edit) return;
  if (d_->currentRow() < 0) throw DatabaseError("Cannot edit: the data set has no current record");
  d_->editBuffer.assign(d_->columns().size(), std::nullopt);
  d_->state = DataSetState::Edit;
  emit stateChanged();
}

void ClientDataSet::post() {
  if (d_->state != DataSetState::Edit) return;
  const int row = d_->currentRow();
  if (row >= 0) {
    d_->changingRows();
    if (!d_->exhausted) d_->editedWhileLoading = true;
  }
  for (std::size_t c = 0; c < d_->editBuffer.size(); ++c)
    if (d_->editBuffer[c] && row >= 0) d_->columns()[c].set(static_cast<std::size_t>(row), *d_->editBuffer[c]);
  d_->editBuffer.clear();
  d_->state = DataSetState::Browse;
  // The record may now sort elsewhere or leave the filter.
  if (d_->useView) rebuildView(row);
  emit stateChanged();
  notifyRecordChanged();
}

void ClientDataSet::cancel() {
  if (d_->state != DataSetState::Edit) return;
  d_->editBuffer.clear();
  d_->state = DataSetState::Browse;
  emit stateChanged();
  notifyRecordChanged();
}

void ClientDataSet::emptyDataSet() {
  if (!d_->active) throw DatabaseError("Cannot empty a closed data set");
  if (d_->state == DataSetState::Edit) cancel();
  if (d_->source && !d_->exhausted) d_->source->close();
  d_->exhausted = true;
  d_->changingRows();
  d_->rows = std::make_shared<LoadedRows>(d_->types);
  rebuildView(-1);
  notifyRecordChanged();
}

Value ClientDataSet::valueAt(int row, int field) const {
  if (!d_->active || row < 0 || row >= d_->visibleCount() || field < 0 ||
      field >= static_cast<int>(d_->columns().size()))
    return Value();
  if (row == d_->pos) return fieldValue(field);
  return d_->columns()[field].value(static_cast<std::size_t>(d_->rowAt(row)));
}

void ClientDataSet::moveTo(int row) {
  if (!d_->active) throw DatabaseError("Cannot move: the data set is closed");
  if (row == d_->pos) return;
  postIfEditing();  // may place the record anew among the visible ones
  if (row < 0 || row >= d_->visibleCount()) throw DatabaseError("Record not found");
  d_->pos = row;
  d_->atBof = false;
  d_->atEof = false;
  notifyRecordChanged();
}

bool ClientDataSet::allFetched() const { return !d_->active || d_->exhausted; }

std::shared_ptr<const void> ClientDataSet::rowsToken() const {
  if (!d_->active || !d_->exhausted || d_->useView || d_->state == DataSetState::Edit) return nullptr;
  return d_->rows->token;
}

std::size_t ClientDataSet::rowBytes() const {
  std::size_t total = d_->view.capacity() * sizeof(int) + d_->rows->arena.bytes();
  for (const auto& col : d_->columns()) total += col.bytes();
  return total;
}

}  // namespace data
