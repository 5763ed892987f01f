#pragma once
// An in-memory result set fed by a provider: opening it runs the provider's
// query with the query's parameters and loads every row (or packets of
// packetRecords rows); closing it discards them. A load of a result that the
// driver identifies as one it gives again unchanged is kept, within a
// budget, among the recent loads (LoadedRows.h): a reopening that the driver
// answers with the same result takes those rows again instead of reading
// them anew. A failure while fetching, at the open or in a later packet,
// closes it: rows that stop short of the result are never left to pass for
// all of it. It filters, indexes, bookmarks and edits locally; nothing is
// ever written back to the database.
#include <QString>
#include <memory>

#include "data_access/DataSet.h"
#include "data_access/Provider.h"

namespace data {

using Bookmark = int;  // opaque; valid until the data set closes

class ClientDataSet : public DataSet {
  Q_OBJECT
 public:
  explicit ClientDataSet(QObject* parent = nullptr);
  ~ClientDataSet() override;

  Provider* provider() const { return provider_; }
  void setProvider(Provider* provider) { provider_ = provider; }

  // Rows fetched per packet; -1 fetches all rows at open.
  int packetRecords() const { return packetRecords_; }
  void setPacketRecords(int n) { packetRecords_ = n; }
  // Fetches the next packet; false when the rows are exhausted.
  bool getNextPacket();

  // Statement text sent to the provider instead of its query's own SQL; only
  // honoured when the provider allows command text. Empty = the query's SQL.
  QString commandText() const { return commandText_; }
  void setCommandText(const QString& text) { commandText_ = text; }

  void open() override;
  void close() override;
  DataSetState state() const override;

  void first() override;
  void next() override;
  void prior() override;
  void last() override;
  bool eof() const override;
  bool bof() const override;
  bool isEmpty() const override;
  int recordCount() const override;
  int recNo() const override;
  platform::Value fieldValue(int index) const override;
  void setFieldValue(int index, const platform::Value& value) override;

  // Local filter: an expression over the fields ("NAME = 12",
  // "NAME LIKE '%AB%'", comparisons with quoted literals, doubled quotes
  // inside literals, AND/OR/NOT, parentheses). setFilter throws DatabaseError
  // for an expression that does not parse or names an unknown field; the
  // previous filter then stays.
  QString filter() const;
  void setFilter(const QString& expression);
  bool filtered() const;
  void setFiltered(bool on);

  // Index on fields (names separated by ";"); empty = the order of arrival.
  QString indexFieldNames() const;
  void setIndexFieldNames(const QString& names);
  // Moves to the first record whose index key is >= key (the last record when
  // none is). Needs an index.
  void findNearest(const std::vector<platform::Value>& key);

  // Bookmarks of records.
  Bookmark getBookmark() const;
  void gotoBookmark(Bookmark bookmark);
  void freeBookmark(Bookmark bookmark);

  // Local edits of the current record.
  void edit();
  void post();
  void cancel();

  // Removes every row, keeping the data set open with its fields.
  void emptyDataSet();

  // Memory held by the rows, in bytes (for measurements).
  std::size_t rowBytes() const;

  // Random access for item models. valueAt reads a field at a visible record
  // (0-based, in the order of the filter and index) without moving the
  // current record; the current record shows its pending edits. Null outside
  // the records.
  platform::Value valueAt(int row, int field) const;
  // Makes a visible record (0-based) current, posting a pending edit first.
  void moveTo(int row);
  // Every row of the statement has been fetched (always so when closed).
  bool allFetched() const;

  // A token of the rows as the data set gives them now, for a reader that
  // keeps what it made of them: while the token lives, a data set giving the
  // same token again gives the same fields and values in the same order.
  // The rows of a load keep their token while no row changes, also when a
  // reopening takes the load again (see below). Null when not known: closed,
  // rows still to fetch, a filter or an index on, an edit pending, or rows
  // changed locally since they were loaded. A reader holds it weakly.
  std::shared_ptr<const void> rowsToken() const;

 signals:
  // The visible records were rebuilt: a filter or index changed, the rows
  // were emptied, or a posted record was placed anew among them.
  void rowsRebuilt();

 private:
  struct Impl;
  int fetchRows(int limit);
  std::vector<int> resolveIndex(const QString& names) const;
  void rebuildView(int keepRow);
  void postIfEditing();

  std::unique_ptr<Impl> d_;
  Provider* provider_ = nullptr;
  int packetRecords_ = -1;
  QString commandText_;
};

}  // namespace data
