// Texts drawn from the font files the layout measured with: the painter
// against the PDF pixel for pixel, the fallback face for characters the
// font lacks, control characters as blanks, and a font file that is not
// TrueType.
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "report_engine/FontSet.h"
#include "report_engine/Generator.h"
#include "report_engine/PagePainter.h"
#include "report_engine/PdfWriter.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PdfStructure.h"

using namespace report;
using rpt_test::findText;
using rpt_test::ReportFixture;
using rpt_test::runProgram;

namespace {

// ✓ is not in Liberation Sans (the "Arial" of the layout) but is in DejaVu
// Sans.
const QString kCheck = QStringLiteral("Conferido \u2713 ok");
// 中 and a private-use character are in neither: each is drawn as the
// missing-glyph box.
const QString kNowhere = QStringLiteral("Lote \u4E2D-\uE000 fim");

// Texts as a database hands them over: accents, a character of the
// fallback face, control characters; and a bold title.
struct MixedTexts : ReportFixture {
  MixedTexts() {
    FontSpec title;
    title.bold = true;
    title.sizePt = 14;
    report.band(BandKind::PageHeader)
        ->addLabel("caption", "Rastreabilidade da Produção", {100, 0, 120, 8}, title)
        .setAlignment(Alignment::Right);
    report.setFixedPrintTime(platform::DateTime(45000));
    addRows({{"A", "João Conceição Ávila Ümlaut"},
             {"A", kCheck},
             {"A", "Linha\tcom\r\nquebras\x01"},
             {"A", kNowhere},
             {"A", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}});
  }
};

QImage grayPage(const QImage& image) { return image.convertToFormat(QImage::Format_Grayscale8); }

bool ink(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

// Ink pixels of `a` inside the box with no ink of `b` at most one pixel away.
int strayInk(const QImage& a, const QImage& b, const QRect& box, int* total) {
  int stray = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!ink(a, x, y)) continue;
      ++*total;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(b, x + dx, y + dy);
      stray += !near;
    }
  return stray;
}

}  // namespace

// Every image at 144 DPI, two pixels a point. Two rasterisers shade the
// edges of a glyph differently, so a pixel's ink is accepted when the other
// image has ink within one pixel (half a point); a glyph of another face,
// a box for a blank, or a text moved by more than that leaves stray ink.
// The printer's page is Qt's own PDF of the printer path, rasterised too.
TEST(TextDrawing, ScreenAndPrinterPlaceTheSameGlyphsWhereThePdfDoes) {
  QTemporaryDir dir;
  MixedTexts fx;
  const Page page = fx.run().at(0);
  auto rasterise = [&](const QString& pdf) {
    EXPECT_TRUE(testing_support::pdfStructureIsSound(pdf));
    runProgram("pdftoppm", {"-r", "144", "-gray", "-png", "-singlefile", pdf, pdf});
    return grayPage(QImage(pdf + ".png"));
  };
  fx.report.printToPdf(dir.filePath("p.pdf"), {1, 1});
  const QImage pdf = rasterise(dir.filePath("p.pdf"));
  ASSERT_FALSE(pdf.isNull());

  const double scale = 144 / 25400.0;
  QImage screen(pdf.size(), QImage::Format_RGB32);
  screen.fill(Qt::white);
  FontSet fonts;
  PagePainter painter(fonts);
  {
    QPainter p(&screen);
    painter.paint(p, page, QPointF(0, 0), scale);
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printer.pdf"));
  fx.report.printToPrinter(printer, {1, 1});
  const std::pair<const char*, QImage> drawn[] = {{"screen", grayPage(screen)},
                                                  {"printer", rasterise(dir.filePath("printer.pdf"))}};

  for (const auto& [device, image] : drawn) {
    // The printer's paper may round the page to a whole point.
    ASSERT_NEAR(image.width(), pdf.width(), 1) << device;
    ASSERT_NEAR(image.height(), pdf.height(), 1) << device;
    int items = 0;
    for (const Item& item : page.items) {
      if (item.kind != ItemKind::Text) continue;
      ++items;
      SCOPED_TRACE(device + (": " + page.textOf(item).toString().toStdString()));
      QRect box =
          QRectF(item.x * scale, item.y * scale, item.w * scale, item.h * scale).toAlignedRect().adjusted(-3, -3, 3, 3);
      int drawnInk = 0, pdfInk = 0;
      const int strayDrawn = strayInk(image, pdf, box, &drawnInk);
      const int strayPdf = strayInk(pdf, image, box, &pdfInk);
      EXPECT_GT(pdfInk, 0);
      EXPECT_LE(strayDrawn, drawnInk / 50);
      EXPECT_LE(strayPdf, pdfInk / 50);
      if (item.textWidth > item.w) {
        // A text wider than its box is cut at the box's edge everywhere.
        const int edge = static_cast<int>(std::ceil((item.x + item.w) * scale)) + 1;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = edge; x <= box.right(); ++x) {
            ASSERT_FALSE(ink(image, x, y)) << "at " << x << "," << y;
            ASSERT_FALSE(ink(pdf, x, y)) << "pdf at " << x << "," << y;
          }
      }
    }
    EXPECT_GE(items, 7);
  }
}

TEST(TextDrawing, CharactersTheFontLacksComeFromDejaVuSansInLayoutPdfAndArchive) {
  FontSet fonts;
  const FontFace& liberation = fonts.face("Arial", false, false);
  ASSERT_TRUE(liberation.path().contains("LiberationSans-Regular")) << qPrintable(liberation.path());
  FontFace dejaVu(systemFontFile("DejaVu Sans", false, false).path, 0);
  ASSERT_TRUE(dejaVu.path().contains("DejaVuSans.ttf"));

  const FontFace::Glyph check = liberation.glyph(U'\u2713');
  EXPECT_TRUE(check.fallback);
  EXPECT_EQ(check.id, dejaVu.ownGlyph(U'\u2713'));
  EXPECT_EQ(liberation.fallbackFace()->path(), dejaVu.path());
  EXPECT_NEAR(check.advance, dejaVu.glyphAdvance(check.id) * double(liberation.unitsPerEm()) / dejaVu.unitsPerEm(), 0.5);
  // In no face: the font's own missing-glyph box.
  const FontFace::Glyph nowhere = liberation.glyph(U'\u4E2D');
  EXPECT_FALSE(nowhere.fallback);
  EXPECT_EQ(nowhere.id, 0);
  EXPECT_EQ(nowhere.advance, liberation.glyphAdvance(0));

  // The layout measures the fallback glyph's own width.
  QTemporaryDir dir;
  MixedTexts fx;
  const Page page = fx.run().at(0);
  const Item* item = findText(page, kCheck);
  ASSERT_TRUE(item);
  const double microPerUnit = 8.0 / liberation.unitsPerEm() * 25400.0 / 72.0;
  const double expected = (liberation.advanceSum(u"Conferido ") + liberation.advanceSum(u" ok")) * microPerUnit +
                          dejaVu.glyphAdvance(check.id) * 8.0 / dejaVu.unitsPerEm() * 25400.0 / 72.0;
  EXPECT_NEAR(item->textWidth, expected, 2);

  // The PDF embeds a subset of each face and reads the text back; so does
  // the PDF of the report's archive.
  fx.report.printToArchive(dir.filePath("r.raf"));
  ArchiveReader archive(dir.filePath("r.raf"));
  EXPECT_TRUE(archive.page(0) == page);
  {
    PdfWriter again(dir.filePath("again.pdf"));
    again.begin("again");
    again.addPage(archive.page(0));
    again.end();
  }
  fx.report.printToPdf(dir.filePath("r.pdf"));
  for (const char* file : {"r.pdf", "again.pdf"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(testing_support::pdfStructureIsSound(dir.filePath(file)));
    const QString fontList = runProgram("pdffonts", {dir.filePath(file)});
    EXPECT_TRUE(fontList.contains(QRegularExpression(R"([A-Z]{6}\+DejaVuSans\s+CID TrueType)"))) << qPrintable(fontList);
    EXPECT_TRUE(fontList.contains(QRegularExpression(R"([A-Z]{6}\+LiberationSans\s)")));
    const QString text = runProgram("pdftotext", {"-layout", dir.filePath(file), "-"});
    EXPECT_TRUE(text.contains(kCheck)) << qPrintable(text);
    // What no face holds is drawn as the box (the test above compares the
    // drawing) and reads back as each character, not as the first of them.
    const QStringList lines = runProgram("pdftotext", {"-raw", dir.filePath(file), "-"}).split('\n');
    EXPECT_TRUE(lines.contains(kNowhere)) << qPrintable(lines.join('\n'));
  }
}

TEST(TextDrawing, ControlCharactersPrintAsBlanks) {
  FontSet fonts;
  const FontFace& face = fonts.face("Arial", false, false);
  const std::uint16_t space = face.ownGlyph(U' ');
  ReportFixture fx;
  const char16_t controls[] = {u'\t', u'\r', u'\n', 0x01, 0x1B, 0x1F, 0x7F, 0x85, 0x9F};
  for (char16_t c : controls) fx.addRows({{"A", QStringLiteral("A%1B").arg(QChar(c))}});
  fx.addRows({{"A", "A B"}});
  QTemporaryDir dir;
  fx.report.printToPdf(dir.filePath("c.pdf"));
  EXPECT_TRUE(testing_support::pdfStructureIsSound(dir.filePath("c.pdf")));
  const Page page = fx.run().at(0);
  const Micro blankWidth = findText(page, "A B")->textWidth;
  PagePainter painter(fonts);
  for (char16_t c : controls) {
    SCOPED_TRACE(int(c));
    const Item* item = findText(page, QStringLiteral("A%1B").arg(QChar(c)));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->textWidth, blankWidth);
    auto runs = painter.glyphRuns(page, *item, QPointF(0, 0), 0.01);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].glyphIndexes().at(1), space);
  }
  // Read back from the PDF as blanks: every line is "A B".
  const QString text = runProgram("pdftotext", {"-raw", dir.filePath("c.pdf"), "-"});
  EXPECT_EQ(text.count(QRegularExpression(R"(\bA B\b)")), static_cast<int>(std::size(controls)) + 1) << qPrintable(text);
}

TEST(Fonts, AFontFileThatIsNotTrueTypeFallsBackAndTheLogSaysWhich) {
  // Liberation Sans with its outline table renamed: a face with CFF-style
  // outlines only, as font discovery may offer.
  QTemporaryDir dir;
  const QString liberation = systemFontFile("Liberation Sans", true, false).path;
  QFile in(liberation);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray bytes = in.readAll();
  const int tables = (static_cast<uchar>(bytes[4]) << 8) | static_cast<uchar>(bytes[5]);
  for (int i = 0; i < tables; ++i)
    if (bytes.mid(12 + 16 * i, 4) == "glyf") bytes.replace(12 + 16 * i, 4, "CFF ");
  const QString fake = dir.filePath("Arial-Bold.otf");
  QFile out(fake);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();
  EXPECT_THROW(FontFace(fake, 0), platform::Error);

  static QStringList warnings;
  warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
    if (type == QtWarningMsg) warnings << m;
  });
  FontSet fonts([&](const QString& family, bool bold, bool italic) {
    return family == "Arial" ? FontFile{fake, 0} : systemFontFile(family, bold, italic);
  });
  const FontFace& face = fonts.face("Arial", true, false);
  fonts.face("Arial", true, false);
  qInstallMessageHandler(previous);
  EXPECT_EQ(face.path(), liberation);
  ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join('\n'));
  EXPECT_TRUE(warnings[0].contains(fake) && warnings[0].contains(liberation)) << qPrintable(warnings[0]);

  // A report generates with it.
  ReportFixture fx;
  fx.addGroup("A", 3);
  Generator generator(fx.report, fonts);
  Page page;
  EXPECT_TRUE(generator.next(page));

  // With no TrueType file anywhere, a clear error.
  FontSet none([&](const QString&, bool, bool) { return FontFile{fake, 0}; });
  try {
    none.face("Arial", false, false);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), "No TrueType font found for Arial");
  }
}

