// The passes in their order: a statement that needs each of them comes out
// as one SQLite text, unfolded and folded.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/Translator.h"

using namespace testing_edb;
using embedded::ParamClass;

namespace {

TEST(Translator, EveryPassShowsInTheSqliteText) {
  const embedded::StatementAst st = embedded::translate(
      "select t.descricao, count(o.id_ordem_producao) from kalmo_pcp.tabela_pcp t, kalmo_pcp.ordem_producao o "
      "where o.id_tabela_pcp(+) = t.id_tabela_pcp and rownum <= 10 "
      "and t.id_linha_producao = decode(nvl(:linha, 0), 0, t.id_linha_producao, :linha) "
      "group by t.descricao",
      suiteCatalog(), {});
  const QString unfolded = embedded::sqliteText(st);
  EXPECT_TRUE(unfolded.contains(" LEFT JOIN ")) << unfolded.toStdString();              // (+)
  EXPECT_TRUE(unfolded.contains("LIMIT ora_rownum_limit(")) << unfolded.toStdString();   // ROWNUM before grouping
  EXPECT_TRUE(unfolded.contains("CASE")) << unfolded.toStdString();                      // decode as written
  const QString folded = embedded::sqliteText(st, {ParamClass::Null});
  EXPECT_FALSE(folded.contains("CASE")) << folded.toStdString();                         // the filter switched off
  EXPECT_NE(folded, unfolded);
  // Group rules run on the rewritten blocks: ROWNUM left WHERE, so the
  // grouped block is valid.
  EXPECT_EQ(errorCode([] { embedded::translate("select count(*) from kalmo_ven.produto where rownum <= 2", suiteCatalog(), {}); }),
            0);
  EXPECT_EQ(errorCode([] { embedded::translate("select descricao, count(*) from kalmo_ven.produto", suiteCatalog(), {}); }),
            937);
}

}  // namespace
