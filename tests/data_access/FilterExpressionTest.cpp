// The local filter language of client data sets.
#include <gtest/gtest.h>

#include "data_access/Driver.h"
#include "data_access/FilterExpression.h"

using namespace data;
using platform::DateTime;
using platform::Value;

namespace {

const std::vector<FilterExpression::FieldInfo> kFields = {
    {"COD", FieldType::Integer}, {"NOME", FieldType::String}, {"PESO", FieldType::Float},
    {"DATA", FieldType::DateTime}, {"OBS", FieldType::String}, {"Nome Fantasia", FieldType::String}};

const std::vector<std::vector<Value>> kRows = {
    {Value(12), Value("ABACATE"), Value(1.5), Value(DateTime::fromDate(QDate(2024, 3, 1))), Value("it's"), Value("x")},
    {Value(7), Value("abacaxi"), Value(20.0), Value(DateTime::fromDate(QDate(2024, 3, 5))), Value(), Value("y")},
    {Value(120), Value("BANANA"), Value(), Value(DateTime::fromDate(QDate(2024, 3, 6))), Value("50%"), Value()},
};

// Numbers of the rows (from 0) that pass the filter.
std::vector<int> matching(const QString& text) {
  auto expr = FilterExpression::parse(text);
  expr->bind(kFields);
  std::vector<int> out;
  for (int r = 0; r < static_cast<int>(kRows.size()); ++r)
    if (expr->matches([&](int f) { return kRows[r][f]; })) out.push_back(r);
  return out;
}

QString errorOf(const QString& text) {
  try {
    matching(text);
  } catch (const DatabaseError& e) {
    return e.message();
  }
  return "no error";
}

TEST(FilterExpression, FormsTheDialogsBuild) {
  const struct {
    const char* filter;
    std::vector<int> rows;
  } cases[] = {
      {"COD = 12", {0}},
      {"cod = 12", {0}},
      {"COD = '12' ", {0}},
      {"COD >= '12'", {0, 2}},
      {"COD <> 12", {1, 2}},
      {"COD != 12", {1, 2}},
      {"COD < -1", {}},
      {"PESO > 1.25", {0, 1}},
      {"PESO = 20", {1}},
      {"NOME LIKE '%ABA%' ", {0}},
      {"NOME LIKE 'aba%'", {1}},
      {"NOME LIKE '%A'", {2}},
      {"NOME LIKE 'B_NANA'", {2}},
      {"NOME NOT LIKE '%AN%'", {0, 1}},
      {"NOME = 'ABACATE'", {0}},
      {"NOME = 'abacate'", {}},
      {"NOME < 'B'", {0}},
      {"OBS = 'it''s'", {0}},
      {"OBS LIKE '50%'", {2}},
      {"OBS LIKE '%0\\%%' ESCAPE '\\'", {2}},
      {"OBS LIKE '%\\_%' escape '\\'", {}},
      {"Upper(NOME) LIKE 'ABACA%'", {0, 1}},
      {"LOWER(NOME) = 'banana'", {2}},
      {"Upper(NOME) = upper('abacaxi')", {1}},
      {"Upper(OBS) IS NULL", {1}},
      {"OBS <> 'x'", {0, 2}},
      {"OBS IS NULL", {1}},
      {"OBS IS NOT NULL", {0, 2}},
      {"OBS = NULL", {1}},
      {"NOT OBS = 'it''s'", {2}},
      {"COD = 7 OR COD = 120 AND NOME = 'BANANA'", {1, 2}},
      {"(COD = 7 OR COD = 120) AND NOT (NOME = 'BANANA')", {1}},
      {"DATA >= '05/03/2024' AND DATA < '06/03/2024'", {1}},
      {"[Nome Fantasia] = 'x' OR \"Nome Fantasia\" = 'y'", {0, 1}},
      {"PESO >= 0 OR PESO < 0", {0, 1}},
      {"NOT (PESO >= 0)", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching(c.filter), c.rows) << c.filter;
}

// A comparison with a null is unknown: AND is false when any side is false,
// else unknown when any side is; OR is true when any side is true, else
// unknown when any side is; NOT keeps unknown; a row passes only on true.
// Row 1 has OBS null, row 2 PESO and [Nome Fantasia] null.
TEST(FilterExpression, NullIsUnknownInsideAndOrNot) {
  const struct {
    const char* filter;
    std::vector<int> rows;
  } cases[] = {
      {"OBS <> 'x' AND COD = 7", {}},                           // row 1: unknown AND true
      {"COD = 7 AND OBS <> 'x'", {}},                           // the same, unknown last
      {"OBS <> 'x' OR COD = 7", {0, 1, 2}},                     // row 1: unknown OR true
      {"COD = 7 OR OBS <> 'x'", {0, 1, 2}},
      {"OBS = 'x' OR COD = 12", {0}},                           // row 1: unknown OR false
      {"NOT (OBS = 'x')", {0, 2}},                              // row 1: NOT unknown
      {"NOT (OBS = 'x' AND COD = 12)", {0, 1, 2}},              // row 1: NOT (unknown AND false)
      {"NOT (OBS = 'x' OR COD = 7)", {0, 2}},                   // row 1: NOT (unknown OR true)
      {"NOT (OBS = 'x' OR COD = 12)", {2}},                     // row 1: NOT (unknown OR false)
      {"NOT NOT (OBS LIKE '%')", {0, 2}},                       // LIKE on a null is unknown too
      {"OBS NOT LIKE 'x%' OR COD = 120", {0, 2}},
      {"PESO > 0 OR [Nome Fantasia] = 'x'", {0, 1}},           // row 2: unknown OR unknown
      {"NOT (PESO > 0 OR [Nome Fantasia] = 'z')", {}},
      {"NOT (PESO > 0 AND [Nome Fantasia] = 'z')", {0, 1}},     // row 2: NOT (unknown AND unknown)
      {"(OBS IS NULL OR OBS <> 'x') AND NOT (PESO < 0)", {0, 1}},
      {"OBS IS NULL AND COD = 7 OR PESO IS NULL", {1, 2}},
      {"NOT (OBS IS NOT NULL) AND PESO = 20", {1}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching(c.filter), c.rows) << c.filter;
}

TEST(FilterExpression, InvalidExpressionsRaiseClearErrors) {
  const struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"", "the expression is empty"},
      {"COD = ", "expected a field name or a value instead of the end of the expression"},
      {"COD = AB", "Field 'AB' not found"},
      {"CODIGO = 1", "Field 'CODIGO' not found"},
      {"COD = 'AB'", "'AB' is not a valid number for field 'COD'"},
      {"DATA = 'ontem'", "'ontem' is not a valid date for field 'DATA'"},
      {"COD = 1,5", "unexpected character ','"},
      {"COD = 12a", "'12a' is not a number"},
      {"NOME = 'aberto", "text without its closing quote"},
      {"(COD = 1", "missing ')'"},
      {"COD = 1)", "unexpected ')'"},
      {"COD", "expected a comparison, LIKE or IS NULL"},
      {"COD IS 1", "expected NULL after IS"},
      {"COD = 1 AND", "expected a field name or a value"},
      {"[NOME = 'x'", "missing ']'"},
      {"NOME ~ 'x'", "unexpected character '~'"},
      {"NOME LIKE 'x' ESCAPE 'ab'", "ESCAPE takes one character in quotes"},
      {"Upper(NOME = 'x'", "missing ')'"},
      {"Upper(Lower(NOME)) = 'x'", "cannot be nested"},
  };
  for (const auto& c : cases) {
    QString message = errorOf(c.filter);
    EXPECT_TRUE(message.contains(c.message)) << c.filter << " -> " << message.toStdString();
  }
}

TEST(FilterExpression, DeepOrLongInputIsBoundedNotACrash) {
  const int deep = FilterExpression::kMaxDepth + 1;
  EXPECT_TRUE(errorOf(QString(deep, '(') + "COD = 1" + QString(deep, ')')).contains("nested too deeply"));
  EXPECT_TRUE(errorOf(QString("NOT ").repeated(100000) + "COD = 1").contains("nested too deeply"));
  EXPECT_TRUE(errorOf(QString(200000, '(')).contains("nested too deeply"));
  // A long flat chain is no deeper than one comparison.
  QStringList terms;
  for (int i = 0; i < 50000; ++i) terms << "COD = " + QString::number(i);
  EXPECT_EQ(matching(terms.join(" OR ")), (std::vector<int>{0, 1, 2}));
  const int ok = FilterExpression::kMaxDepth;
  EXPECT_EQ(matching(QString(ok, '(') + "COD = 7" + QString(ok, ')')), std::vector<int>{1});
}

TEST(FilterExpression, LikeWildcardsAreCaseSensitive) {
  const struct {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"ABACATE", "%ACA%", true}, {"ABACATE", "%aca%", false}, {"ABACATE", "A%E", true},
      {"ABACATE", "A_A%", true}, {"ABACATE", "_", false},      {"", "%", true},
      {"", "_", false},          {"AB", "%%B%%", true},        {"aaaaaaaaaaaaaaaaaaaab", "%a%a%a%a%a%c", false},
      {"ação", "a_ão", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(likeMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches) << c.text << " LIKE " << c.pattern;
  // With an escape character: the character after it matches itself.
  const struct {
    const char* text;
    const char* pattern;
    bool matches;
  } escaped[] = {
      {"50%", "%0!%", true}, {"500", "%0!%", false}, {"a_b", "a!_b", true}, {"axb", "a!_b", false},
      {"a!b", "a!!b", true}, {"ab!", "ab!", true},  {"x%y", "%!%%", true},
  };
  for (const auto& c : escaped)
    EXPECT_EQ(likeMatches(c.text, c.pattern, '!'), c.matches) << c.text << " LIKE " << c.pattern;
}

}  // namespace
