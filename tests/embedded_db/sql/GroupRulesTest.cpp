// The rules of grouped blocks, checked on a resolved query.
#include <gtest/gtest.h>

#include "PassFixture.h"
#include "embedded_db/sql/GroupRules.h"

using namespace testing_edb;

namespace {

TEST(GroupRulesPass, WhatGroupedBlocksMaySelect) {
  const struct {
    const char* sql;
    // The error number expected from the check, 0 where the block is accepted.
    int code;
  } cases[] = {
      {"select codigo_produto, count(*) from kalmo_ven.produto group by codigo_produto", 0},
      {"select max(count(*)) from kalmo_ven.produto group by codigo_produto", 0},
      {"select descricao, count(*) from kalmo_ven.produto", 937},
      {"select descricao from kalmo_ven.produto group by codigo_produto", 979},
      {"select 1 from kalmo_ven.produto where count(*) > 1", 934},
      {"select distinct codigo_produto from kalmo_ven.produto order by descricao", 1791},
  };
  for (const auto& c : cases) {
    // Resolved outside the errorCode call, so an error raised while parsing or resolving ends the
    // test instead of passing for the code of a group rule.
    embedded::StatementAst st = resolved(c.sql);
    EXPECT_EQ(errorCode([&] { embedded::checkGroupRules(*st.query); }), c.code) << c.sql;
  }
}

}  // namespace
