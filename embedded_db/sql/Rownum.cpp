/*
 * Splits the ROWNUM conditions off a block's WHERE and encodes those that are no plain bounds as a
 * token program. rewriteRownum cuts the WHERE at its ANDs, puts the terms without ROWNUM back, and
 * makes the others bounds if each qualifies, or one joined filter if not. rownumProgram walks such
 * a filter with ProgramWriter, which appends to the text and the argument list together, so that
 * the index in a token is the argument's place in the list.
 */
#include "embedded_db/sql/Rownum.h"

#include <string>

#include "embedded_db/values/ServerErrors.h"

namespace embedded {
namespace {

bool isRownum(const Expr& e) { return e.kind == ExprKind::Rownum; }

// A value that no row of the block changes: literals, parameters and
// functions of them.
bool fixedValue(const Expr& e) {
  if (e.kind == ExprKind::Rownum || e.kind == ExprKind::Column || e.query) return false;
  if (e.kind == ExprKind::Call && (e.function == Function::Count || e.function == Function::Sum ||
                                   e.function == Function::Avg || e.function == Function::Min || e.function == Function::Max))
    return false;
  for (const ExprPtr& a : e.args)
    if (!fixedValue(*a)) return false;
  return true;
}

// Turns the operator round for a ROWNUM on the right: "5 >= rownum" is read as "rownum <= 5". "="
// and "<>" come back unchanged.
QString flipped(const QString& op) {
  if (op == "<") return ">";
  if (op == ">") return "<";
  if (op == "<=") return ">=";
  if (op == ">=") return "<=";
  return op;
}

bool isBound(const Expr& t) {
  if (t.kind == ExprKind::Compare)
    return (isRownum(*t.args[0]) && fixedValue(*t.args[1])) || (isRownum(*t.args[1]) && fixedValue(*t.args[0]));
  // NOT BETWEEN holds on either side of a range, which ANDed bounds cannot express, so it goes to
  // the filter.
  if (t.kind == ExprKind::Between)
    return !t.negated && isRownum(*t.args[0]) && fixedValue(*t.args[1]) && fixedValue(*t.args[2]);
  return false;
}

[[noreturn]] void unsupported() {
  throw serverError(msg::kRownumInCondition);
}

class ProgramWriter {
 public:
  RownumProgram program;

  void condition(const Expr& e) {
    // Tested before the kind, so the largest part free of ROWNUM becomes a single argument:
    // "rownum <= 5 or x = 1" gives "|2 r<=0 p1 ".
    if (!containsRownum(e)) {
      token("p", argument(e, true));
      return;
    }
    switch (e.kind) {
      case ExprKind::And:
      case ExprKind::Or:
        program.text += e.kind == ExprKind::And ? "&2 " : "|2 ";
        condition(*e.args[0]);
        condition(*e.args[1]);
        return;
      case ExprKind::Not:
        program.text += "! ";
        condition(*e.args[0]);
        return;
      case ExprKind::Compare: {
        const bool left = isRownum(*e.args[0]);
        const Expr& other = *e.args[left ? 1 : 0];
        if (!isRownum(*e.args[left ? 0 : 1]) || containsRownum(other)) unsupported();
        token("r" + (left ? e.text : flipped(e.text)), argument(other, false));
        return;
      }
      case ExprKind::Between:
        if (!isRownum(*e.args[0]) || containsRownum(*e.args[1]) || containsRownum(*e.args[2])) unsupported();
        if (e.negated) program.text += "! ";
        program.text += "&2 ";
        token("r>=", argument(*e.args[1], false));
        token("r<=", argument(*e.args[2], false));
        return;
      case ExprKind::InList: {
        if (!isRownum(*e.args[0])) unsupported();
        if (e.negated) program.text += "! ";
        // args[0] is the tested ROWNUM, hence the minus one: "rownum in (1, 3)" gives "|2 r=0 r=1
        // ".
        program.text += QString("|%1 ").arg(e.args.size() - 1);
        for (size_t i = 1; i < e.args.size(); ++i) {
          if (containsRownum(*e.args[i])) unsupported();
          token("r=", argument(*e.args[i], false));
        }
        return;
      }
      case ExprKind::IsNull:
        if (!isRownum(*e.args[0])) unsupported();
        program.text += e.negated ? "t " : "f ";
        return;
      default: unsupported();
    }
  }

 private:
  int argument(const Expr& e, bool isCondition) {
    // Keeps a pointer into the filter's tree, so the tree must outlive the program.
    program.arguments.push_back({&e, isCondition});
    return static_cast<int>(program.arguments.size()) - 1;
  }
  void token(const QString& head, int index) { program.text += head + QString::number(index) + ' '; }
};

}  // namespace

bool containsRownum(const Expr& e) {
  if (e.kind == ExprKind::Rownum) return true;
  for (const ExprPtr& a : e.args)
    if (containsRownum(*a)) return true;
  return false;
}

void rewriteRownum(SelectCore& core) {
  if (!core.where || !containsRownum(*core.where)) return;
  std::vector<ExprPtr> terms, rest, conditions;
  splitAnd(std::move(core.where), terms);
  for (ExprPtr& t : terms) (containsRownum(*t) ? conditions : rest).push_back(std::move(t));
  bool bounds = true;
  // One term that is no bound sends all of them to the filter, because a row takes a number only
  // when it passes every ROWNUM condition together.
  for (const ExprPtr& t : conditions) bounds = bounds && isBound(*t);
  if (bounds) {
    for (ExprPtr& t : conditions) {
      if (t->kind == ExprKind::Between) {
        core.rownumBounds.push_back({">=", std::move(t->args[1])});
        core.rownumBounds.push_back({"<=", std::move(t->args[2])});
      } else {
        // Must be read before the move below, which can empty args[0].
        const bool left = isRownum(*t->args[0]);
        core.rownumBounds.push_back({left ? t->text : flipped(t->text), std::move(t->args[left ? 1 : 0])});
      }
    }
  } else {
    core.rownumFilter = joinAnd(conditions);
    // The program is dropped here; the call is made for its exception.
    rownumProgram(*core.rownumFilter);  // refuses what it cannot run
  }
  core.where = joinAnd(rest);
}

RownumProgram rownumProgram(const Expr& filter) {
  ProgramWriter w;
  w.condition(filter);
  return w.program;
}

}  // namespace embedded
