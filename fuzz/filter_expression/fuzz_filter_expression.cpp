// Feeds arbitrary text to the filter parser, binds what parses to a fixed set
// of fields and evaluates it over a few rows. Any input must end in a parsed
// filter or a DatabaseError: never a crash, a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "data_access/Driver.h"
#include "data_access/FilterExpression.h"

using namespace data;
using platform::Value;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::vector<FilterExpression::FieldInfo> fields = {
      {"COD", FieldType::Integer}, {"NOME", FieldType::String}, {"PESO", FieldType::Float},
      {"DATA", FieldType::DateTime}, {"Nome Fantasia", FieldType::String}};
  static const std::vector<std::vector<Value>> rows = {
      {Value(12), Value("ABACATE"), Value(1.5), Value(platform::DateTime(45352.0)), Value("it's")},
      {Value(), Value(), Value(), Value(), Value()},
      {Value(-7), Value("%_'\""), Value(-0.0), Value(platform::DateTime(-1.25)), Value("")},
  };
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  try {
    auto expr = FilterExpression::parse(text);
    expr->bind(fields);
    for (const auto& row : rows) expr->matches([&](int f) { return row.at(static_cast<std::size_t>(f)); });
  } catch (const DatabaseError&) {
  }
  // LIKE on its own, with the input split into text and pattern.
  const auto half = text.size() / 2;
  likeMatches(text.left(half), text.mid(half));
  return 0;
}
