/*
 * Collects the non-null values of a group or window frame with their sort keys, and sorts and
 * joins them only when a result is asked for. The step appends an entry, the inverse drops the
 * oldest, and value and final both build the text from what is left. They share one heap object,
 * whose pointer sits in SQLite's aggregate context until final deletes it.
 */
#include "embedded_db/functions/Aggregates.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "embedded_db/functions/SqlValues.h"

namespace embedded {
namespace {

using namespace sqlvalue;

// A sort key as SQLite orders values: null, numbers, texts, blobs.
struct Key {
  int type = SQLITE_NULL;
  double number = 0;
  std::string bytes;
};

struct Entry {
  std::string value;
  std::vector<Key> keys;
};

struct Listagg {
  std::deque<Entry> entries;  // in the order of the rows added
  std::string separator;
  std::string flags;
};

Listagg* state(sqlite3_context* ctx, bool create) {
  // SQLite zeroes a new slot, so a null pointer in it means no object yet. Size 0 allocates
  // nothing and gives null if no step ran.
  auto** slot = static_cast<Listagg**>(sqlite3_aggregate_context(ctx, create ? sizeof(Listagg*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new Listagg();
  return *slot;
}

Key keyOf(sqlite3_value* v) {
  Key k;
  k.type = sqlite3_value_type(v);
  if (k.type == SQLITE_INTEGER || k.type == SQLITE_FLOAT) {
    // Integers and floats share one type so that 2 and 2.5 compare by value.
    k.type = SQLITE_FLOAT;
    k.number = sqlite3_value_double(v);
  } else if (k.type == SQLITE_TEXT) {
    k.bytes = std::string(textOf(v));
  } else if (k.type == SQLITE_BLOB) {
    k.bytes.assign(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
  }
  return k;
}

int rank(int type) {
  switch (type) {
    case SQLITE_FLOAT: return 1;
    case SQLITE_TEXT: return 2;
    default: return 3;
  }
}

// Compares two keys under one ORDER BY item's flags ("AL", "DF", ...).
int compareKeys(const Key& a, const Key& b, char direction, char nulls) {
  const bool nullA = a.type == SQLITE_NULL, nullB = b.type == SQLITE_NULL;
  if (nullA || nullB) {
    if (nullA && nullB) return 0;
    // Nulls follow their own flag, not the direction: with 'F' a null comes first even in
    // descending order.
    return (nullA == (nulls == 'F')) ? -1 : 1;
  }
  int c;
  if (rank(a.type) != rank(b.type)) c = rank(a.type) < rank(b.type) ? -1 : 1;
  else if (a.type == SQLITE_FLOAT) c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  else c = a.bytes.compare(b.bytes) < 0 ? -1 : a.bytes.compare(b.bytes) > 0 ? 1 : 0;
  return direction == 'D' ? -c : c;
}

void result(sqlite3_context* ctx, const Listagg* s) {
  if (!s || s->entries.empty()) return sqlite3_result_null(ctx);
  std::vector<const Entry*> order;
  for (const Entry& e : s->entries) order.push_back(&e);
  const std::string& flags = s->flags;
  std::stable_sort(order.begin(), order.end(), [&](const Entry* a, const Entry* b) {
    // Each key has two flags after the DISTINCT one: in "-DF", key 0 reads 'D' at 1 and 'F' at 2.
    // Rows with equal keys stay in the order added.
    for (size_t k = 0; k < a->keys.size() && 1 + 2 * k + 1 < flags.size(); ++k) {
      const int c = compareKeys(a->keys[k], b->keys[k], flags[1 + 2 * k], flags[2 + 2 * k]);
      if (c != 0) return c < 0;
    }
    return false;
  });
  const bool distinct = !flags.empty() && flags[0] == 'U';
  std::vector<const std::string*> seen;
  std::string out;
  bool first = true;
  for (const Entry* e : order) {
    if (distinct) {
      // Equal values need not be adjacent after sorting by keys, so each is checked against all
      // kept ones; the first stays.
      if (std::any_of(seen.begin(), seen.end(), [&](const std::string* v) { return *v == e->value; })) continue;
      seen.push_back(&e->value);
    }
    if (!first) out += s->separator;
    out += e->value;
    first = false;
    if (out.size() > kMaxTextBytes) return resultError(ctx, msg::kConcatenationTooLong);
  }
  resultText(ctx, out);
}

}  // namespace

void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Listagg* s = state(ctx, true);
  if (!s) return sqlite3_result_error_nomem(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  s->separator = textValue(argv[1]);
  s->flags = std::string(textOf(argv[2]));
  Entry e;
  e.value = textValue(argv[0]);
  for (int i = 3; i < argc; ++i) e.keys.push_back(keyOf(argv[i]));
  s->entries.push_back(std::move(e));
}

void listaggInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Listagg* s = state(ctx, false);
  // Null rows were never added, so a null leaving the frame must not remove another row's entry.
  if (s && sqlite3_value_type(argv[0]) != SQLITE_NULL && !s->entries.empty()) s->entries.pop_front();
}

void listaggValue(sqlite3_context* ctx) { result(ctx, state(ctx, false)); }

void listaggFinal(sqlite3_context* ctx) {
  Listagg* s = state(ctx, false);
  result(ctx, s);
  // SQLite releases only the slot, not the object it points to.
  delete s;
}

}  // namespace embedded
