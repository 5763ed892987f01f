/*
 * Turns conditions marked with (+) into left joins. The WHERE is split at its top-level ANDs, and
 * each term is sorted by the table it marks, while the other tables it reads are noted as that
 * table's needs. The FROM list is then rebuilt: unmarked tables first, then each marked one when
 * its needs are placed. What is left of the terms becomes the new WHERE. The block must be
 * resolved first, because tables are recognised by the pointers that columns hold to them.
 */
#include "embedded_db/sql/OuterJoins.h"

#include <algorithm>
#include <set>
#include <vector>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

// Oracle's (+) notation: the WHERE conditions that mark columns of a table
// with (+) become the ON condition of a left join of that table, placed
// after the tables its conditions read.
class OuterJoins {
 public:
  explicit OuterJoins(SelectCore& core) : core_(core) {}

  // Consumes the block's WHERE and FROM as it goes and puts both back at the end, so after an
  // exception the block is not fit for use.
  void rewrite() {
    for (const auto& f : core_.from)
      if (f->join != JoinKind::Comma) throw serverError(msg::kOldStyleOuterJoinWithAnsi);
    std::vector<ExprPtr> terms, rest;
    splitAnd(std::move(core_.where), terms);
    // Three lists with one index: conditions[k] and needs[k] belong to the table outer[k].
    std::vector<const FromItem*> outer;
    std::vector<std::vector<ExprPtr>> conditions;
    std::vector<std::set<const FromItem*>> needs;
    for (ExprPtr& t : terms) {
      std::set<const FromItem*> marked, others;
      collect(*t, false, marked, others);
      if (marked.empty()) {
        rest.push_back(std::move(t));
        continue;
      }
      if (marked.size() > 1) throw serverError(msg::kOneOuterJoinedTablePerPredicate);
      const FromItem* table = *marked.begin();
      // A condition may also read the marked table without a mark, as in b.x(+) = b.y. Were b kept
      // among its own needs, it would wait for itself.
      others.erase(table);
      size_t k = std::find(outer.begin(), outer.end(), table) - outer.begin();
      if (k == outer.size()) {
        outer.push_back(table);
        conditions.emplace_back();
        needs.emplace_back();
      }
      conditions[k].push_back(std::move(t));
      needs[k].insert(others.begin(), others.end());
    }
    // The tables that are not outer-joined first, in their order; then
    // each outer-joined table once the tables it reads are placed.
    std::vector<std::unique_ptr<FromItem>> placed, waiting;
    // The pointers stay good as keys while the owning unique_ptrs move between lists, because the
    // items themselves do not move.
    std::set<const FromItem*> done;
    for (auto& f : core_.from) {
      if (std::find(outer.begin(), outer.end(), f.get()) == outer.end()) {
        done.insert(f.get());
        placed.push_back(std::move(f));
      } else {
        waiting.push_back(std::move(f));
      }
    }
    // Passes repeat until nothing waits. With FROM a, c, b where c reads b and b reads a, the
    // first pass skips c and places b, and the second places c.
    while (!waiting.empty()) {
      bool progress = false;
      for (auto it = waiting.begin(); it != waiting.end();) {
        const size_t k = std::find(outer.begin(), outer.end(), it->get()) - outer.begin();
        bool ready = true;
        for (const FromItem* n : needs[k]) ready = ready && done.count(n);
        if (!ready) {
          ++it;
          continue;
        }
        FromItem& f = **it;
        if (placed.empty()) {
          // Nothing to join to (a table marked against itself): plain
          // conditions.
          for (ExprPtr& c : conditions[k]) rest.push_back(std::move(c));
        } else {
          f.join = JoinKind::Left;
          for (ExprPtr& c : conditions[k]) f.on = f.on ? booleanNode(ExprKind::And, std::move(f.on), std::move(c)) : std::move(c);
        }
        done.insert(&f);
        placed.push_back(std::move(*it));
        it = waiting.erase(it);
        progress = true;
      }
      // A full pass that places nothing means that the waiting tables need one another.
      if (!progress) throw serverError(msg::kTwoTablesOuterJoined);
    }
    core_.from = std::move(placed);
    for (ExprPtr& t : rest) core_.where = core_.where ? booleanNode(ExprKind::And, std::move(core_.where), std::move(t)) : std::move(t);
  }

 private:
  // Has to be asked while the FROM list is whole; rewrite() collects from all terms before it
  // moves the items out.
  bool inCore(const FromItem* item) const {
    for (const auto& f : core_.from)
      if (f.get() == item) return true;
    return false;
  }

  // Sorts the block's tables read by an expression into marked and unmarked ones. underOr passes
  // down, so a mark at any depth below an OR or IN is refused. An unmarked column of an outer
  // query is ignored: its value is fixed for the block and puts no demand on the order.
  void collect(const Expr& e, bool underOr, std::set<const FromItem*>& marked, std::set<const FromItem*>& others) {
    if (e.kind == ExprKind::Column) {
      if (!e.outerJoin) {
        if (inCore(e.source)) others.insert(e.source);
        return;
      }
      if (!inCore(e.source)) throw serverError(msg::kOuterJoinOnCorrelation);
      if (underOr) throw serverError(msg::kOuterJoinInOrOrIn);
      marked.insert(e.source);
      return;
    }
    // Looks for the mark among the arguments beside the subquery, as in a.x(+) IN (SELECT ...).
    if (e.query && containsOuterMark(e)) throw serverError(msg::kOuterJoinToSubquery);
    const bool orLike = e.kind == ExprKind::Or || e.kind == ExprKind::InList || e.kind == ExprKind::InQuery ||
                        e.kind == ExprKind::Quantified;
    for (const ExprPtr& a : e.args) collect(*a, underOr || orLike, marked, others);
  }

  SelectCore& core_;
};

}  // namespace

bool containsOuterMark(const Expr& e) {
  if (e.kind == ExprKind::Column && e.outerJoin) return true;
  for (const ExprPtr& a : e.args)
    if (containsOuterMark(*a)) return true;
  return false;
}

void rewriteOuterJoins(SelectCore& core) {
  if (core.where && containsOuterMark(*core.where)) OuterJoins(core).rewrite();
}

}  // namespace embedded
