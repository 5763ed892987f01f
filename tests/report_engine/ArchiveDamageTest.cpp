// Archives whose pages refer to what is not there, or hold values no painter
// can draw, are damaged: reading such a page fails with the archive's error
// before any painter (viewer, printer, PDF writer) sees it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "tests/report_engine/CraftedPage.h"

using namespace report;
using rpt_test::craftedPage;
using rpt_test::itemOf;

TEST(DamagedArchive, PagesReferringBeyondTheirTablesOrOutOfReachAreDamage) {
  struct Case {
    const char* what;
    std::function<void(Page&)> damage;
  } cases[] = {
      {"text item on a page without fonts", [](Page& p) { p.fonts.clear(); }},
      {"image item on a page without images", [](Page& p) { p.images.clear(); }},
      {"font index past the font table", [](Page& p) { itemOf(p, ItemKind::Text).style = 1; }},
      {"image index past the image table", [](Page& p) { itemOf(p, ItemKind::Image).style = 7; }},
      {"page without width", [](Page& p) { p.width = 0; }},
      {"page of negative height", [](Page& p) { p.height = -fromMm(210); }},
      {"box whose far edge overflows", [](Page& p) { itemOf(p, ItemKind::Line).w = INT32_MAX; }},
      {"text wider than any page", [](Page& p) { itemOf(p, ItemKind::Text).textWidth = INT32_MIN; }},
  };
  QTemporaryDir dir;
  {
    // The sound page reads back as written.
    const QString path = dir.filePath("sound.raf");
    ArchiveWriter writer(path);
    writer.addPage(craftedPage());
    writer.end();
    ArchiveReader archive(path);
    EXPECT_TRUE(archive.page(0) == craftedPage());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page page = craftedPage();
    c.damage(page);
    const QString path = dir.filePath("damaged.raf");
    {
      ArchiveWriter writer(path);
      writer.begin("r");
      writer.addPage(craftedPage());
      writer.addPage(page);
      writer.end();
    }
    ArchiveReader archive(path);
    ASSERT_EQ(archive.pageCount(), 2);
    EXPECT_NO_THROW(archive.page(0));
    try {
      archive.page(1);
      ADD_FAILURE() << "accepted";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), "The archive is damaged");
    }
  }
}
