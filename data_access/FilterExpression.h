#pragma once
// The local filter of a client data set: a boolean expression over the
// fields of a row, in the forms that the search dialogs build:
//
//   CODIGO = 12            NOME LIKE '%AB%'       NOME <> 'it''s'
//   UPPER(NOME) LIKE 'AB%'
//   DATA >= '01/03/2024'   NOT (A = 1 OR B IS NULL)   [Nome com espaço] = 'x'
//
// Comparisons =, <>, !=, <, <=, >, >=; [NOT] LIKE with % (any run) and _ (one
// character), case-sensitive, with an optional ESCAPE 'c' that makes the
// character after c match itself; IS [NOT] NULL; AND, OR, NOT and parentheses.
// Operands are field names (bare, [bracketed] or "double-quoted"; letter case
// ignored), quoted texts with doubled quotes inside, numbers and NULL, and
// UPPER(x) or LOWER(x) of one of them (the text in that case)
// ("F = NULL" reads as "F IS NULL"). A comparison with a null value is
// neither true nor false, and a row passes only when the whole expression is
// true. Texts compare case-sensitively, character by character.
//
// parse() checks the syntax; bind() resolves the field names and checks the
// literals against the fields' types: a number or date field compared with a
// text that is not a number or a date ("CODIGO = 'AB'") is an error. Every
// error is a DatabaseError with a clear message; nesting is bounded, so no
// input can exhaust the stack.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "data_access/CellValues.h"
#include "platform/Value.h"

namespace data {

class FilterExpression {
 public:
  struct FieldInfo {
    QString name;
    FieldType type = FieldType::Unknown;
  };
  using ValueOf = std::function<platform::Value(int field)>;

  // Throws DatabaseError for an expression that does not parse.
  static std::unique_ptr<FilterExpression> parse(const QString& text);
  ~FilterExpression();

  // Resolves field names to positions in `fields`. Throws DatabaseError.
  void bind(const std::vector<FieldInfo>& fields);
  // True when the row passes; valueOf gives the row's value of a field.
  bool matches(const ValueOf& valueOf) const;

  // Nesting depth (parentheses and NOT) that parse() accepts.
  static constexpr int kMaxDepth = 64;

  struct Node;

 private:
  FilterExpression();
  std::vector<Node> nodes_;
  int root_ = -1;
};

// LIKE matching: % matches any run of characters, _ exactly one; everything
// else matches itself, case-sensitively. The escape character (none when
// null) makes the character after it match itself, % and _ included.
bool likeMatches(const QString& text, const QString& pattern, QChar escape = QChar());

}  // namespace data
