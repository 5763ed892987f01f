// Group breaks on null keys: a key that changes from a value to null, or from
// null to a value, ends the group there (its footer and total print) and
// starts a new one; consecutive nulls are one group, also across pages.
#include <gtest/gtest.h>

#include "platform/FormatSettings.h"
#include "tests/report_engine/ReportFixture.h"

using namespace report;
using platform::Value;
using rpt_test::ReportFixture;

namespace {

platform::FormatSettings brazilian() {
  platform::FormatSettings s;
  s.decimalSeparator = ',';
  s.thousandSeparator = '.';
  return s;
}

// Rows of the product key (nullptr = null) with weights 1, 2, 4, ... so that
// each total tells which rows it summed.
void addKeys(ReportFixture& fx, const std::vector<const char*>& keys) {
  double weight = 1;
  int n = 0;
  for (const char* key : keys) {
    fx.data.addRow({key ? Value(QString(key)) : Value(), Value(QString("r%1").arg(++n)), Value(weight)});
    weight *= 2;
  }
}

// The page's texts between the page header and the page footer.
QStringList body(const Page& page) {
  QStringList t = page.texts();
  return t.mid(1, t.size() - 3);
}

TEST(GroupKeys, NullKeysBreakGroupsLikeAnyOtherValue) {
  platform::ScopedFormatSettings fmt(brazilian());
  const struct {
    const char* what;
    std::vector<const char*> keys;
    QStringList texts;  // a null key's header shows no value
  } cases[] = {
      {"value to null", {"A", "A", nullptr, nullptr},
       {"Produto", "A", "r1", "r2", "Total", "3,00", "Produto", "r3", "r4", "Total", "12,00"}},
      {"null to value", {nullptr, "A", "A"}, {"Produto", "r1", "Total", "1,00", "Produto", "A", "r2", "r3", "Total", "6,00"}},
      {"value, null, the same value", {"A", nullptr, "A"},
       {"Produto", "A", "r1", "Total", "1,00", "Produto", "r2", "Total", "2,00", "Produto", "A", "r3", "Total", "4,00"}},
      {"nulls between values", {"A", nullptr, nullptr, "B"},
       {"Produto", "A", "r1", "Total", "1,00", "Produto", "r2", "r3", "Total", "6,00", "Produto", "B", "r4", "Total", "8,00"}},
      {"only nulls", {nullptr, nullptr}, {"Produto", "r1", "r2", "Total", "3,00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    addKeys(fx, c.keys);
    auto pages = fx.run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(body(pages[0]), c.texts);
    // One outline entry per group.
    EXPECT_EQ(pages[0].outline.size(), static_cast<std::size_t>(c.texts.count("Total")));
  }
}

TEST(GroupKeys, NullGroupIsMeasuredAndContinuedLikeAnyOther) {
  platform::ScopedFormatSettings fmt(brazilian());
  // Kept together: ten rows of A leave no room for a null group of three.
  {
    ReportFixture fx;
    fx.group->setKeepTogether(true);
    addKeys(fx, std::vector<const char*>(10, "A"));
    addKeys(fx, {nullptr, nullptr, nullptr});
    auto pages = fx.run();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(body(pages[0]).count("Produto"), 1);
    EXPECT_EQ(body(pages[1]).mid(0, 4), (QStringList{"Produto", "r1", "r2", "r3"}));
    EXPECT_EQ(rpt_test::findText(pages[1], "Produto")->y, 30000);
  }
  // Twenty null rows: one group over two pages, its header printed again.
  {
    ReportFixture fx;
    addKeys(fx, std::vector<const char*>(20, nullptr));
    auto pages = fx.run();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(body(pages[0]).contains("Total"));
    EXPECT_EQ(body(pages[1]), (QStringList{"Produto", "r16", "r17", "r18", "r19", "r20", "Total", "1.048.575,00"}));
    EXPECT_EQ(pages[0].outline.size() + pages[1].outline.size(), 1u);
  }
}

}  // namespace
