// Nulls of whole-number columns: a null is a bit beside a stored 0, so a bit
// on the wrong row turns a 0 into a null or a null into a 0. Rows cross the
// 64-row words and the 4096-row chunks of the null bitmap, and the chunk
// widens from one byte to eight with nulls on both sides.
//
// Texts of text columns: their dictionary keeps each text decoded once it has
// been read, so a stale or misplaced decoded text would show a wrong text on
// a row that the bytes stored for it would not.
#include <gtest/gtest.h>

#include <set>

#include "FakeClientDataSet.h"
#include "data_access/ColumnStore.h"

using namespace data;
using namespace data::testing;
using platform::Value;

namespace {

constexpr int kRows = 9000;

bool nullAt(int row) {
  static const std::set<int> edges = {0, 1, 63, 64, 65, 127, 128, 4095, 4096, 4097, 4999, 5000, 5001, 8191, 8192, 8999};
  return edges.count(row) > 0 || row % 97 == 13;
}

// Every fifth row holds 0; from row 5000 on the values need eight bytes.
Value valueAt(int row) {
  if (nullAt(row)) return Value();
  if (row % 5 == 0) return Value(0);
  return Value(row < 5000 ? std::int64_t{row % 100 - 50} : std::int64_t{row} << 33);
}

TEST(ColumnStore, IntegerNullsStayOnTheirRowsThroughLoadAndEdits) {
  auto db = std::make_shared<FakeDatabase>();
  const QString sql = "select codigo, peso from pesagem";
  FakeResult result{{numberColumn("CODIGO", 18), numberColumn("PESO", 12, 3)}, {}};
  for (int r = 0; r < kRows; ++r) result.rows.push_back({valueAt(r), r % 3 ? Value(1.5) : Value()});
  db->add(sql, result);
  FakeClientDataSet data(db, sql);
  ClientDataSet& cds = data.cds;
  cds.setPacketRecords(1000);  // packets end inside bitmap words and chunks
  cds.open();
  while (cds.getNextPacket()) {
  }
  ASSERT_EQ(cds.recordCount(), kRows);
  ASSERT_EQ(storageKindFor(cds.fieldByName("CODIGO").dataType()), StorageKind::Integer);

  std::vector<Value> expected;
  for (int r = 0; r < kRows; ++r) expected.push_back(valueAt(r));
  auto check = [&](const char* when) {
    int r = 0;
    for (cds.first(); !cds.eof(); cds.next(), ++r) {
      const Value got = cds.fieldValue(0);
      ASSERT_EQ(got.isNull(), expected[r].isNull()) << when << ", row " << r;
      if (!got.isNull()) {
        ASSERT_EQ(got.toInt(), expected[r].toInt()) << when << ", row " << r;
      }
      ASSERT_EQ(cds.fieldValue(1).isNull(), r % 3 == 0) << when << ", row " << r;
    }
  };
  check("loaded");

  // Local edits: nulls become values and values nulls, at chunk edges.
  const struct {
    int row;
    Value value;
  } edits[] = {{64, Value(7)}, {4096, Value(std::int64_t{1} << 40)}, {4100, Value()}, {63, Value(0)}, {4097, Value()}, {8192, Value(-1)}};
  for (const auto& e : edits) {
    cds.first();
    for (int r = 0; r < e.row; ++r) cds.next();
    cds.edit();
    cds.fieldByName("CODIGO").setValue(e.value);
    cds.post();
    expected[e.row] = e.value;
  }
  check("edited");
}

CellView textCell(const QByteArray& utf8) {
  CellView cell;
  cell.kind = platform::ValueKind::Text;
  cell.data = utf8.constData();
  cell.size = static_cast<int>(utf8.size());
  return cell;
}

void appendTexts(ColumnStore& store, std::vector<Value>& expected, const QStringList& texts) {
  for (const QString& text : texts) {
    const QByteArray utf8 = text.toUtf8();
    store.append(textCell(utf8));
    expected.push_back(text.isEmpty() ? Value() : Value(text));
  }
}

void expectTexts(const ColumnStore& store, const std::vector<Value>& expected, const char* when) {
  ASSERT_EQ(store.size(), expected.size()) << when;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    const Value got = store.value(r);
    ASSERT_EQ(got.isNull(), expected[r].isNull()) << when << ", row " << r;
    ASSERT_EQ(got.toText(), expected[r].toText()) << when << ", row " << r;
    ASSERT_EQ(store.isNull(r), expected[r].isNull()) << when << ", row " << r;
  }
}

QStringList numbered(const QString& stem, int from, int count) {
  QStringList out;
  for (int i = from; i < from + count; ++i) out << stem + QString::number(i);
  return out;
}

// Texts read, then the dictionary grows (its table rehashed several times),
// rows are edited to new texts and to null, and the column is emptied and
// refilled with other texts under the same ids.
TEST(ColumnStore, TextsReadTheSameThroughGrowthEditsAndRefills) {
  ColumnStore store(FieldType::String);
  std::vector<Value> expected;
  appendTexts(store, expected, {QStringLiteral("Ácido"), "", "b", QStringLiteral("Ácido"), QStringLiteral("ção")});
  expectTexts(store, expected, "first rows");

  appendTexts(store, expected, numbered("lote ", 0, 300));
  appendTexts(store, expected, {"b", QStringLiteral("Ácido")});
  expectTexts(store, expected, "grown");

  const struct {
    std::size_t row;
    Value value;
  } edits[] = {{2, Value(QStringLiteral("novo lote ñ"))}, {0, Value()}, {3, Value("")}, {1, Value("b")}, {4, Value(12)}};
  for (const auto& e : edits) {
    store.set(e.row, e.value);
    expected[e.row] = e.value.kind() == platform::ValueKind::Integer ? Value("12")
                      : e.value.toText().isEmpty()                    ? Value()
                                                                      : e.value;
  }
  expectTexts(store, expected, "edited");

  store.clear();
  expected.clear();
  appendTexts(store, expected, {"outro", "", "segundo", "terceiro"});
  expectTexts(store, expected, "refilled");
}

// A column of mostly distinct texts stops looking them up after a while;
// texts read before and after that point read the same.
TEST(ColumnStore, MostlyDistinctTextsReadTheSameBeforeAndAfterLookupsStop) {
  ColumnStore store(FieldType::String);
  std::vector<Value> expected;
  appendTexts(store, expected, numbered("pesagem ", 0, 10000));
  expectTexts(store, expected, "while looking up");
  appendTexts(store, expected, numbered("pesagem ", 10000, 10000));
  appendTexts(store, expected, {"pesagem 3"});
  expectTexts(store, expected, "after lookups stopped");
}

}  // namespace
