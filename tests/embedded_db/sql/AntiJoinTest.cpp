// NOT EXISTS correlated by one equality of columns becomes a NOT IN of the
// subquery's column: only then, and with the same rows, nulls included.
#include <gtest/gtest.h>

#include "../SuiteFixture.h"
#include "PassFixture.h"
#include "embedded_db/sql/AntiJoin.h"

using namespace testing_edb;

namespace {

// Walks the whole condition tree, so a NOT IN counts at the top of the WHERE or nested under an
// AND or OR. A plain IN with a subquery does not count, since negated must be set as well.
bool hasNotIn(const embedded::Expr& e) {
  bool found = false;
  embedded::forEachExpr(e, [&](const embedded::Expr& x) { found = found || (x.kind == embedded::ExprKind::InQuery && x.negated); });
  return found;
}

TEST(AntiJoinPass, OnlyASubqueryReadThroughOneEqualityOfColumns) {
  const QString outer = "select 1 from kalmo_pec.lote_abate la where ";
  // The parenthesis of the subquery stays open here: each case appends its own last conditions and
  // closes it, so the cases differ just in how the subquery is tied to the outer row.
  const QString subquery =
      "not exists (select 1 from kalmo_pec.dia d, kalmo_pec.gta g, kalmo_pec.recebimento_gado r "
      "where d.id_gta = g.id_gta and g.id_recebimento_gado = r.id_recebimento_gado";
  const struct {
    QString sql;
    bool rewritten;
  } cases[] = {
      {outer + subquery + " and r.id_ordem_compra_gado = la.id_ordem_compra_gado)", true},
      {outer + "la.id_lote_abate > 0 and " + subquery + " and la.id_ordem_compra_gado = r.id_ordem_compra_gado)", true},
      {outer + subquery + " and r.id_ordem_compra_gado < la.id_ordem_compra_gado)", false},    // not an equality
      {outer + subquery + " and r.id_ordem_compra_gado = la.id_ordem_compra_gado and r.id_recebimento_gado = la.id_lote_abate)",
       false},                                                                                  // read twice
      {outer + subquery + " and r.id_ordem_compra_gado = la.id_ordem_compra_gado and nvl(g.numero_gta, 'x') = 'x')",
       false},                                                                                  // a condition that computes
      {outer + subquery + " and d.numero_dia = la.id_ordem_compra_gado)", false},               // text against number
      {outer + "not exists (select count(*) from kalmo_pec.recebimento_gado r where r.id_ordem_compra_gado = la.id_ordem_compra_gado)",
       false},                                                                                  // an aggregate
      {outer + "la.id_lote_abate = 1 or " + subquery + " and r.id_ordem_compra_gado = la.id_ordem_compra_gado)", false},  // in an OR
  };
  for (const auto& c : cases) {
    // The pass changes the statement in place, so each case resolves its own copy. The check below
    // dereferences where, so a case added here needs a WHERE clause in its outer query.
    embedded::StatementAst st = resolved(c.sql.toUtf8().constData());
    embedded::rewriteNotExists(st);
    EXPECT_EQ(hasNotIn(*firstBlock(st).where), c.rewritten) << c.sql.toStdString();
  }
}

// A plain NOT IN treats nulls differently from NOT EXISTS. In the first query the subquery yields
// 202, null and 204 from the inserted rows, and that null alone would make a plain NOT IN return
// nothing; NOT EXISTS drops just 202 and 204. In the second, rows 202 and 205 have a null
// codigo_produto, which equals nothing, so NOT EXISTS keeps them where a plain NOT IN against a
// non-empty list would drop them.
TEST(AntiJoinPass, TheSameRowsWithNullsOnEitherSide) {
  auto db = fixtureDatabase();
  // sequencial_produto, codigo_produto, descricao
  for (const char* values : {"201, 202, 'x'", "202, null, 'y'", "203, 201, null", "204, 204, 'z'", "205, null, null"})
    db->execute(QString("insert into kalmo_ven.produto (sequencial_produto, codigo_produto, descricao) values (%1)").arg(values));
  // Each query beside a form the pass leaves alone (a condition that
  // computes): the same rows.
  const struct {
    // The %1 inside the subquery is where the extra condition goes, or nothing.
    const char* sql;
    const char* expected;
  } cases[] = {
      // Nulls among the subquery's values.
      {"select p1.sequencial_produto from kalmo_ven.produto p1 where p1.sequencial_produto > 200 and not exists "
       "(select 1 from kalmo_ven.produto p2 where p2.codigo_produto = p1.sequencial_produto and p2.descricao is not null%1) "
       "order by 1",
       "201,203,205"},
      // Nulls in the outer value.
      {"select p1.sequencial_produto from kalmo_ven.produto p1 where p1.sequencial_produto > 200 and not exists "
       "(select 1 from kalmo_ven.produto p2 where p2.sequencial_produto = p1.codigo_produto and p2.sequencial_produto > 200%1) "
       "order by 1",
       "202,205"},
  };
  for (const auto& c : cases) {
    const QString rewritten = QString::fromUtf8(c.sql).arg("");
    // True for every row, because nvl turns a null descricao into 'x' on both sides; comparing the
    // bare column with itself would not be true for nulls. It therefore leaves the rows unchanged
    // and only stops the rewrite.
    const QString kept = QString::fromUtf8(c.sql).arg(" and nvl(p2.descricao, 'x') = nvl(p2.descricao, 'x')");
    for (const auto& [sql, moves] : {std::pair{rewritten, true}, std::pair{kept, false}}) {
      embedded::StatementAst st = resolved(sql.toUtf8().constData());
      embedded::rewriteNotExists(st);
      // Without this check both texts could run in the same form, and the equal rows below would
      // prove nothing about the rewrite.
      EXPECT_EQ(hasNotIn(*firstBlock(st).where), moves) << sql.toStdString();
    }
    EXPECT_EQ(rows(*db, rewritten).join(',').toStdString(), c.expected) << c.sql;
    EXPECT_EQ(rows(*db, kept).join(',').toStdString(), c.expected) << c.sql;
  }
}

}  // namespace
