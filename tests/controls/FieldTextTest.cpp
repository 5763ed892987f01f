// How the data-aware edit shows field values and reads typed texts back,
// with comma decimal separator.
#include <gtest/gtest.h>

#include <QDate>

#include "controls/FieldText.h"
#include "data_access/ClientDataSet.h"
#include "data_access/Connection.h"
#include "data_access/Provider.h"
#include "data_access/Query.h"
#include "platform/Errors.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/controls/RecordingDriver.h"

using controls::fieldAcceptsCharacter;
using controls::fieldEditText;
using controls::fieldValueFromText;

namespace {

// Checks the three functions that stand between a field and an edit: value to text, text to value,
// and the filter for single characters. The fields come from an opened client data set filled by a
// recording driver with one fixed value per column, and they are used here only for their type and
// value. The separators are set before anything else is built. The driver factory reads abate and
// log through the fixture, so both are declared before the connection and outlive it.
class FieldTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory has to be set before open, which needs a driver.
    connection.setDriverFactory([this](const data::ConnectionParams&) {
      return std::make_unique<controls_test::RecordingDriver>(
          log, std::vector<controls_test::FixedColumn>{
                   {{"NOME", data::DataType::AnsiString, 20, 0}, platform::Value("Fazenda")},
                   {{"QUANTIDADE", data::DataType::Int32, 9, 0}, platform::Value(7)},
                   {{"PESO", data::DataType::Double, 0, 0}, platform::Value(1234.5)},
                   {{"ABATE", data::DataType::Date, 0, 0}, platform::Value(platform::DateTime::fromDate(abate))},
                   {{"PH", data::DataType::Double, 0, 0}, platform::Value()}});
    });
    connection.open();
    query.setSqlText("SELECT NOME, QUANTIDADE, PESO, ABATE, PH FROM PESAGENS");
    cds.setProvider(&provider);
    cds.open();
  }
  const data::Field& f(const char* name) { return cds.fieldByName(name); }

  platform::ScopedFormatSettings separators{controls_test::brazilianSeparators()};
  QDate abate{2024, 6, 7};
  controls_test::DriverLog log;
  data::Connection connection;
  data::Query query{&connection};
  data::Provider provider{&query};
  data::ClientDataSet cds;
};

TEST_F(FieldTextTest, ShowsValuesWithTheModuleSeparators) {
  EXPECT_EQ(fieldEditText(f("NOME")), "Fazenda");
  EXPECT_EQ(fieldEditText(f("QUANTIDADE")), "7");
  // No thousand separator is written: 1234.5 becomes 1234,5, a text that can be typed back.
  EXPECT_EQ(fieldEditText(f("PESO")), "1234,5");
  EXPECT_EQ(fieldEditText(f("ABATE")), "07/06/2024");
  EXPECT_EQ(fieldEditText(f("PH")), "");
}

TEST_F(FieldTextTest, ReadsTypedTextsByFieldType) {
  EXPECT_EQ(fieldValueFromText(f("NOME"), "Sítio 3"), platform::Value("Sítio 3"));
  // An empty text becomes null, not an empty string; blanks in a number field do the same.
  EXPECT_TRUE(fieldValueFromText(f("NOME"), "").isNull());
  EXPECT_EQ(fieldValueFromText(f("QUANTIDADE"), "+12"), platform::Value(12));
  // Spaces around a number are ignored, and a leading plus or minus is accepted.
  EXPECT_EQ(fieldValueFromText(f("QUANTIDADE"), " -3 "), platform::Value(-3));
  EXPECT_DOUBLE_EQ(fieldValueFromText(f("PESO"), "2,25").toFloat(), 2.25);
  EXPECT_TRUE(fieldValueFromText(f("PESO"), "  ").isNull());
  EXPECT_EQ(fieldValueFromText(f("ABATE"), "08/06/2024").toDateTime().date(), QDate(2024, 6, 8));
  const platform::DateTime withTime = fieldValueFromText(f("ABATE"), "08/06/2024 10:30").toDateTime();
  EXPECT_EQ(withTime.time(), QTime(10, 30));

  // The full stop in 2.25 is the thousand separator, so the text is refused and not read as 225.
  // 31 February and hour 25 have the right form but no valid value.
  const struct {
    const char* field;
    const char* text;
  } refused[] = {
      {"QUANTIDADE", "1,5"}, {"QUANTIDADE", "abc"}, {"PESO", "2.25"},
      {"PESO", "1,2,3"},     {"ABATE", "31/02/2024"}, {"ABATE", "08/06/2024 25:00"},
  };
  for (const auto& r : refused) {
    try {
      fieldValueFromText(f(r.field), r.text);
      // Reached only when no exception was thrown, which means the text was accepted.
      ADD_FAILURE() << r.field << " took " << r.text;
    } catch (const platform::Error& e) {
      // The message has to quote the refused text, so the user can see what was wrong.
      EXPECT_TRUE(e.message().contains(r.text)) << e.what();
    }
  }
}

TEST_F(FieldTextTest, NumericFieldsTakeOnlyNumberCharacters) {
  // The filter looks at one character by its field type: a comma passes for PESO but not for the
  // integer, and E passes for an exponent. Whether the whole text makes sense is left to
  // fieldValueFromText.
  const struct {
    const char* field;
    QChar c;
    bool accepted;
  } cases[] = {
      {"QUANTIDADE", '5', true}, {"QUANTIDADE", '-', true}, {"QUANTIDADE", ',', false},
      {"PESO", ',', true},       {"PESO", '.', false},      {"PESO", 'E', true},
      {"PESO", 'x', false},      {"NOME", 'x', true},       {"ABATE", '/', true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fieldAcceptsCharacter(f(c.field), c.c), c.accepted) << c.field << " " << QString(c.c).toStdString();
}

}  // namespace
