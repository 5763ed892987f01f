// The PDF outline: entries nest by level under the nearest earlier entry of
// a lower level, and each entry's count is all of its descendants, also for
// long chains of nested entries.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "report_engine/PdfWriter.h"
#include "tests/support/PdfStructure.h"

using namespace report;

namespace {

struct WrittenEntry {
  QString parent;  // title of the parent; empty under the outline's root
  int count = 0;
};

// The outline entries of a PDF by title, read from the uncompressed outline
// objects.
std::map<QString, WrittenEntry> outlineOf(const QByteArray& pdf, int* rootCount) {
  std::map<int, QString> titleById;
  std::map<QString, std::pair<int, int>> raw;  // title -> parent id, count
  QRegularExpression entry(R"((\d+) 0 obj\n<</Title<FEFF([0-9A-F]*)>/Parent (\d+) 0 R[^\n]*?(?:/Count (\d+))?/Dest)");
  for (auto it = entry.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
    auto m = it.next();
    QString title = QString::fromLatin1(QByteArray::fromHex(m.captured(2).toLatin1())).remove(QChar(0));
    titleById[m.captured(1).toInt()] = title;
    raw[title] = {m.captured(3).toInt(), m.captured(4).toInt()};
  }
  std::map<QString, WrittenEntry> out;
  for (auto& [title, v] : raw) out[title] = {titleById.count(v.first) ? titleById[v.first] : QString(), v.second};
  auto root = QRegularExpression(R"(<</Type/Outlines[^>]*/Count (\d+)>>)").match(QString::fromLatin1(pdf));
  *rootCount = root.hasMatch() ? root.captured(1).toInt() : -1;
  return out;
}

}  // namespace

TEST(PdfOutline, EntriesNestByLevelAndCountAllTheirDescendants) {
  constexpr int kChain = 3000;  // entries nested one inside the other
  Page page;
  page.width = fromMm(210);
  page.height = fromMm(297);
  const std::pair<const char*, int> tree[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 2}, {"E", 1}, {"F", 0}, {"G", 1}};
  for (auto [title, level] : tree) page.outline.push_back({title, level, fromMm(10)});
  for (int i = 0; i < kChain; ++i) page.outline.push_back({QStringLiteral("H%1").arg(i), i, fromMm(20)});
  QTemporaryDir dir;
  const QString path = dir.filePath("outline.pdf");
  {
    PdfWriter pdf(path);
    pdf.begin("outline");
    pdf.addPage(page);
    pdf.end();
  }
  EXPECT_TRUE(testing_support::pdfStructureIsSound(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  int rootCount = 0;
  auto outline = outlineOf(f.readAll(), &rootCount);
  ASSERT_EQ(outline.size(), 7u + kChain);
  EXPECT_EQ(rootCount, 7 + kChain);
  const std::tuple<const char*, const char*, int> expected[] = {
      {"A", "", 4}, {"B", "A", 2}, {"C", "B", 0}, {"D", "B", 0}, {"E", "A", 0}, {"F", "", 1}, {"G", "F", 0}};
  for (auto [title, parent, count] : expected) {
    SCOPED_TRACE(title);
    EXPECT_EQ(outline[title].parent, parent);
    EXPECT_EQ(outline[title].count, count);
  }
  for (int i : {0, 1, kChain / 2, kChain - 2, kChain - 1}) {
    SCOPED_TRACE(i);
    const WrittenEntry& e = outline[QStringLiteral("H%1").arg(i)];
    EXPECT_EQ(e.parent, i == 0 ? QString() : QStringLiteral("H%1").arg(i - 1));
    EXPECT_EQ(e.count, kChain - 1 - i);
  }
}
