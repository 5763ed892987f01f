// What the devices write: PDF text read back by pdftotext, embedded font
// subsets, bookmarks and a picture stored once; the archive round trip; the
// print dialog's choices; Qt's printer path.
#include <gtest/gtest.h>

#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "report_engine/Archive.h"
#include "report_engine/PdfWriter.h"
#include "report_engine/PrintDialog.h"
#include "tests/report_engine/CraftedPage.h"
#include "tests/report_engine/ReportFixture.h"
#include "tests/support/PdfStructure.h"
#include "tests/support/RecordingUi.h"

using namespace report;
using rpt_test::ReportFixture;
using rpt_test::runProgram;

namespace {

// The -layout switch keeps texts that stand at the same height on one output line, with gaps as
// spaces, which lets the tests match a label followed by its value. The final "-" sends the text
// to standard output instead of a file.
QString pdfText(const QString& path) { return runProgram("pdftotext", {"-layout", path, "-"}); }

// Gives -1 when pdfinfo prints no "Pages:" line, so an unreadable file cannot pass for one with
// some expected number of pages.
int pdfPages(const QString& path) {
  QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(runProgram("pdfinfo", {path}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Bookmark titles, read from the outline items' /Title strings.
QStringList bookmarks(const QByteArray& pdf) {
  QStringList titles;
  // Matches only titles written as upper-case hex after the FEFF byte order mark, with /Parent as
  // the next key. A change in how the writer spells or orders an outline item makes the list come
  // back empty.
  QRegularExpression re(R"(<</Title<FEFF([0-9A-F]*)>/Parent)");
  for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
    QByteArray hex = QByteArray::fromHex(it.next().captured(1).toLatin1());
    QString title;
    // Two bytes make one UTF-16 unit, high byte first: 00 E7 gives 0x00E7, "ç". The uchar casts
    // matter because a plain char may be signed, and E7 would then be negative and set the high
    // bits of the result.
    for (int i = 0; i + 1 < hex.size(); i += 2)
      title += QChar((static_cast<uchar>(hex[i]) << 8) | static_cast<uchar>(hex[i + 1]));
    titles << title;
  }
  return titles;
}

// The fixture with accented texts, a logo in the page header and three
// product groups over several pages.
struct PortugueseReport : ReportFixture {
  PortugueseReport() {
    FontSpec bold;
    bold.bold = true;
    bold.sizePt = 9;
    Band& header = *report.band(BandKind::PageHeader);
    header.addLabel("caption", "Rastreabilidade da Produção", {100, 0, 80, 6}, bold);
    // 40 by 20 pixels has the 2:1 shape of the 20 by 10 mm box, so stretching the logo does not
    // distort it.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(qRgb(200, 30, 30));
    auto& image = header.addImage("logo", {250, 0, 20, 10});
    image.setImage(logo);
    image.setStretch(true);
    addRows({{"Açougue", "João Conceição"}, {"Açougue", "Zé Ávila"}});
    // Sets the page count the tests rely on. With bands of 10 mm, sixteen fit between page header
    // and footer. The first group takes 4 (header, two rows, total), leaving B's header and 11
    // rows on page 1. Page 2 has the header again and 15 rows, page 3 the header, the last 4 rows
    // and the total, and then the third group still fits. That makes three pages.
    addGroup("B", 30);
    addRows({{"Pão", "Ênio Ümlaut"}});
  }
};

}  // namespace

TEST(PdfOutput, TextReadsBackWithItsAccentsAndPositions) {
  QTemporaryDir dir;
  PortugueseReport fx;
  QString path = dir.filePath("r.pdf");
  fx.report.printToPdf(path);
  EXPECT_TRUE(testing_support::pdfStructureIsSound(path));
  QString text = pdfText(path);
  // Both labels stand at the same height in the page header, so they must come out on one line, in
  // order from left to right. The width of the gap is left open.
  EXPECT_TRUE(text.contains(QRegularExpression(R"(HDR\s+Rastreabilidade da Produção)"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Produto\s+Açougue)")));
  EXPECT_TRUE(text.contains("João Conceição"));
  EXPECT_TRUE(text.contains("Ênio Ümlaut"));
  // The first group's two rows give no weight of their own and count 1 each, hence 2.00.
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Total\s+2.00)")));
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Pagina\s+3)")));
  EXPECT_EQ(pdfPages(path), 3);
}

TEST(PdfOutput, FontsAreEmbeddedUnicodeSubsetsAndTheLogoIsStoredOnce) {
  QTemporaryDir dir;
  PortugueseReport fx;
  QString path = dir.filePath("r.pdf");
  fx.report.printToPdf(path);
  EXPECT_TRUE(testing_support::pdfStructureIsSound(path));
  // name type encoding emb sub uni, one line per font after the heading.
  QStringList fonts = runProgram("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(fonts.size(), 2) << qPrintable(fonts.join('\n'));  // regular and bold
  for (const QString& line : fonts) {
    // A subset font's name carries a tag of six capital letters and a plus sign before the real
    // name, as the PDF format prescribes.
    EXPECT_TRUE(line.contains(QRegularExpression(R"(^[A-Z]{6}\+LiberationSans)"))) << qPrintable(line);
    // The three columns in a row are embedded, subset and Unicode map. The last is what lets a
    // reader turn glyphs back into text.
    EXPECT_TRUE(line.contains(QRegularExpression(R"(yes\s+yes\s+yes)"))) << qPrintable(line);
  }
  QByteArray pdf = fileBytes(path);
  // The logo is drawn in the header of all three pages, yet only one image object may be in the
  // file.
  EXPECT_EQ(pdf.count("/Subtype/Image"), 1);
  // B runs over three pages with its header printed again on each, but gives a single bookmark,
  // where it starts.
  EXPECT_EQ(bookmarks(pdf), (QStringList{"Açougue", "B", "Pão"}));
}

// Pages whose content repeats an earlier page's refer to the stream already
// written; a page differing by one character, or drawing the same texts
// elsewhere or in another font, gets its own.
TEST(PdfOutput, RepeatedPagesShareTheirContentStream) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.pdf");
  Page a = rpt_test::craftedPage();
  Page b = rpt_test::craftedPage();
  b.addText(0, Alignment::Left, fromMm(10), fromMm(50), fromMm(50), fromMm(5), fromMm(20), u"Caixa 1");
  Page c = rpt_test::craftedPage();
  c.addText(0, Alignment::Left, fromMm(10), fromMm(50), fromMm(50), fromMm(5), fromMm(20), u"Caixa 2");
  Page moved = rpt_test::craftedPage();
  moved.addText(0, Alignment::Left, fromMm(10), fromMm(51), fromMm(50), fromMm(5), fromMm(20), u"Caixa 1");
  Page bold = rpt_test::craftedPage();
  // Changes a copy of the font: switching the page's own entry would turn the texts already on the
  // page bold as well, and the page would then differ in more than the added text.
  FontSpec boldFont = bold.fonts[0];
  boldFont.bold = !boldFont.bold;
  bold.addText(bold.fontIndex(boldFont), Alignment::Left, fromMm(10), fromMm(50), fromMm(50), fromMm(5), fromMm(20),
               u"Caixa 1");
  {
    // The inner block destroys the writer before the file is read back.
    PdfWriter writer(path);
    writer.begin("t");
    // Positions 0 to 7. Page a stands at 0, 2 and 5 and page b at 1 and 4, so three of the eight
    // pages are repeats and five different streams remain.
    for (const Page* p : {&a, &b, &a, &c, &b, &a, &moved, &bold}) writer.addPage(*p);
    writer.end();
  }
  EXPECT_TRUE(testing_support::pdfStructureIsSound(path));
  QStringList contents;
  // Captures the object number of each page's content stream. Equal numbers mean a shared stream,
  // so sharing is seen directly rather than guessed from the file size.
  QRegularExpression re(R"(/Type/Page/Parent \d+ 0 R/MediaBox\[[^\]]*\]/Resources \d+ 0 R/Contents (\d+) 0 R)");
  for (auto it = re.globalMatch(QString::fromLatin1(fileBytes(path))); it.hasNext();) contents << it.next().captured(1);
  ASSERT_EQ(contents.size(), 8);
  EXPECT_EQ(contents[2], contents[0]);
  EXPECT_EQ(contents[5], contents[0]);
  EXPECT_EQ(contents[4], contents[1]);
  EXPECT_EQ(QSet<QString>(contents.begin(), contents.end()).size(), 5);
  // pdftotext ends each page with a form feed, so the pieces are in page order with an extra one
  // after the last page, which is why the size is only checked from below.
  const QStringList pages = pdfText(path).split('\f');
  ASSERT_GE(pages.size(), 6);
  // The first six pages only, an empty entry standing for a page without a box text. The moved and
  // bold pages show the same words as b, so text cannot tell them apart and the stream count
  // covers them.
  const QStringList expected = {"", "Caixa 1", "", "Caixa 2", "Caixa 1", ""};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(pages[i].contains(QString::fromUtf8("Açougue"))) << i;
    EXPECT_EQ(pages[i].contains("Caixa"), !expected[i].isEmpty()) << i;
    if (!expected[i].isEmpty()) {
      EXPECT_TRUE(pages[i].contains(expected[i])) << i;
    }
  }
}

// Streams deflated on worker threads, and pages written on a thread of
// their own while the next are laid out, give the file one thread writes,
// byte for byte, also when many streams wait for the slowest: pages, fonts,
// the logo, bookmarks.
TEST(PdfOutput, WorkerThreadsWriteTheBytesOfOneThread) {
  QTemporaryDir dir;
  PortugueseReport fx;
  // The pages are generated twice, by run() here and by printToPdf() below. A fixed time keeps the
  // clock from making the two differ.
  fx.report.setFixedPrintTime(platform::DateTime(45000.25));
  // Groups of 20 to 59 rows, 1580 in all. A page holds at most 15 rows beside the group header, so
  // these alone need at least 106 pages, enough for the check below.
  for (int g = 0; g < 40; ++g) fx.addGroup(QStringLiteral("G%1").arg(g), 20 + g);
  // Two groups also get box sections, so that section pages are mixed in with the main ones.
  fx.boxesPerProduct = {{"B", 200}, {"G3", 90}};
  const auto pages = fx.run();
  ASSERT_GT(pages.size(), 100u);
  auto write = [&](int threads) {
    // One file per thread count, so the reference file is still there when the others are compared
    // with it.
    const QString path = dir.filePath(QStringLiteral("t%1.pdf").arg(threads));
    PdfWriter writer(path, 6, threads);
    // Must be the fixture report's own title, since printToPdf() is held to the same bytes at the
    // end.
    writer.begin("Report");
    for (const Page& p : pages) writer.addPage(p);
    writer.end();
    return path;
  };
  // Zero threads is the reference: no workers, everything written by the caller.
  const QString one = write(0);
  EXPECT_TRUE(testing_support::pdfStructureIsSound(one));
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(fileBytes(write(threads)), fileBytes(one));
  }
  const QString printed = dir.filePath("printed.pdf");
  // Lays the report out again and writes it while doing so, unlike the runs above, which were
  // handed finished pages.
  fx.report.printToPdf(printed);
  EXPECT_EQ(fileBytes(printed), fileBytes(one));
}

TEST(Archive, ReopenedArchiveHoldsTheSamePages) {
  QTemporaryDir dir;
  PortugueseReport fx;
  // The archive comes from a second generation, compared page by page with the first, so both need
  // the same print time.
  fx.report.setFixedPrintTime(platform::DateTime(45000.25));
  auto pages = fx.run();
  QString path = dir.filePath("r.raf");
  fx.report.printToArchive(path);
  ArchiveReader archive(path);
  EXPECT_EQ(archive.title(), "Report");
  ASSERT_EQ(archive.pageCount(), static_cast<int>(pages.size()));
  for (int i = 0; i < archive.pageCount(); ++i) EXPECT_TRUE(archive.page(i) == pages[i]) << "page " << i + 1;
  // The logo's pixels are written once.
  EXPECT_EQ(fileBytes(path).count("\x89PNG"), 1);
}

TEST(Archive, AValueWiderThanItsBoxPrintsWholeInASmallerFontOnEveryDevice) {
  // Numbers and dates are never cut at a box's edge, which would read as
  // another value ("234,567.89 Kg", "99.99"): they print whole in the font
  // shrunk to fit, on the same page model for screen, printer, archive and
  // PDF. A text is still cut, and a value that fits prints as before.
  struct Case {
    platform::Value value;
    const char* format;
    double widthMm;
    Alignment align;
    // The text left on the page, which is the whole value except for the cut one: aligned right,
    // ABCDEFGHIJ keeps its end, GHIJ.
    const char* shown;
    bool shrunk;
  } cases[] = {
      {1234567.891, "#,0.00 Kg", 12, Alignment::Right, "1,234,567.89 Kg", true},
      {-99.99, "0.00", 4, Alignment::Right, "-99.99", true},
      {-99.99, "0.00", 4, Alignment::Left, "-99.99", true},
      {platform::Value(platform::DateTime(45000)), "", 6, Alignment::Center, "15/03/2023", true},
      {5.88, "0.00", 10, Alignment::Right, "5.88", false},
      {QString("ABCDEFGHIJ"), "", 5, Alignment::Right, "GHIJ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Declared before the report, which is given its address, so that it outlives the report.
    report::MemoryPipeline data({"V"});
    data.addRow({c.value});
    Report rep("values");
    rep.setPipeline(&data);
    FontSpec f;
    f.sizePt = 8;
    auto& field = rep.addBand(BandKind::Detail, "d", 10).addDataText("v", "V", {20, 0, c.widthMm, 4}, f, c.align);
    field.setDisplayFormat(c.format);
    // A number's total, alike.
    const bool number = c.value.isNumber();
    // With a single row the sum equals the value, so field and total must show the same text.
    // Dates and texts cannot be summed and get no total.
    if (number) rep.addBand(BandKind::Summary, "s", 10).addSum("t", "V", {20, 0, c.widthMm, 4}, f).setDisplayFormat(c.format);
    report::PageCollector collected;
    rep.generate(collected);
    const Page& page = collected.pages.at(0);
    int shown = 0;
    for (const Item& item : page.items) {
      if (item.kind != ItemKind::Text) continue;
      ++shown;
      EXPECT_EQ(page.textOf(item), QString(c.shown));
      // The box keeps its designed width; only the font may change.
      EXPECT_EQ(item.w, fromMm(c.widthMm));
      EXPECT_EQ(page.fonts[item.style].sizePt < f.sizePt, c.shrunk);
      if (c.shrunk) {
        // Checked for shrunk values only, because a cut text may still be wider than its box and
        // be clipped when drawn.
        EXPECT_LE(item.textWidth, item.w);
      }
    }
    EXPECT_EQ(shown, number ? 2 : 1);

    QTemporaryDir dir;
    rep.printToArchive(dir.filePath("v.raf"));
    ArchiveReader archive(dir.filePath("v.raf"));
    EXPECT_TRUE(archive.page(0) == page);
    rep.printToPdf(dir.filePath("v.pdf"));
    // simplified() turns line ends and the form feed into single spaces, so a number reads as its
    // text twice with a space between, and a date or text once.
    EXPECT_EQ(pdfText(dir.filePath("v.pdf")).simplified(), QStringList(shown, c.shown).join(' '));
  }
}

TEST(Archive, FilesThatAreNotWholeArchivesAreRefused) {
  QTemporaryDir dir;
  ReportFixture fx;
  fx.addGroup("A", 3);
  QString good = dir.filePath("good.raf");
  fx.report.printToArchive(good);
  QByteArray bytes = fileBytes(good);
  struct Case {
    const char* what;
    QByteArray content;
    QString message;
  };
  QByteArray flipped = bytes;
  // Inverting all bits changes the byte whatever it was, where writing a fixed value might leave
  // it the same.
  flipped[20] = static_cast<char>(~flipped[20]);
  const Case cases[] = {
      {"another file", "%PDF-1.4 something else entirely", "Not a report archive"},
      {"cut short", bytes.left(bytes.size() - 30), "The archive is damaged"},
      {"page bytes changed", flipped, "The archive is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString path = dir.filePath("bad.raf");
    QFile f(path);
    // All cases reuse one file name, so what the previous case wrote has to go.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(c.content);
    // Closing flushes the buffered bytes; before that the reader could find a shorter file than
    // the case describes.
    f.close();
    try {
      ArchiveReader archive(path);
      // Damage may show on opening or only when a page is read. Reading every page accepts either,
      // as long as the error comes with the expected message.
      for (int i = 0; i < archive.pageCount(); ++i) archive.page(i);
      ADD_FAILURE() << "accepted";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(PrintDialog, PrintsWhereAndWhatTheUserChose) {
  QTemporaryDir dir;
  testing_support::RecordingUi ui;
  PortugueseReport fx;
  fx.report.setDeviceType("Printer");
  // A different name from the one chosen in the dialog, so the last check can tell that neither
  // call wrote to the default file.
  fx.report.setPdfFileName(dir.filePath("default.pdf"));
  QString chosen = dir.filePath("chosen.pdf");
  ui.answerNextModal([&](QDialog& d) {
    // The cast to a reference throws if the dialog that opened is of another kind.
    auto& dialog = dynamic_cast<PrintDialog&>(d);
    PrintChoice c = dialog.choice();
    // The machine may have printers or none: without one the dialog offers
    // the report's PDF file, with one the default printer (or the first).
    const auto* printers = dialog.findChild<QComboBox*>();
    if (!printers) {
      ADD_FAILURE() << "the dialog lists no printers";
      return QDialog::Rejected;
    }
    if (printers->count() == 0) {
      EXPECT_EQ(c.destination, PrintDestination::PdfFile);
      EXPECT_EQ(c.fileName, fx.report.pdfFileName());
    } else {
      EXPECT_EQ(c.destination, PrintDestination::Printer);
      const QString preferred = QPrinterInfo::defaultPrinterName();
      // The system's default printer counts only if the dialog lists it; otherwise the first entry
      // is expected.
      EXPECT_EQ(c.printerName, printers->findText(preferred) >= 0 ? preferred : printers->itemText(0));
    }
    c.destination = PrintDestination::PdfFile;
    c.fileName = chosen;
    // Both ends are included: pages 2 and 3 of three, hence two pages in the file.
    c.range = {2, 3};
    // choice() returned a copy, so the edits take effect only once handed back.
    dialog.setChoice(c);
    return QDialog::Accepted;
  });
  fx.report.print();
  EXPECT_EQ(ui.modalTitles, std::vector<QString>{"Imprimir"});
  EXPECT_TRUE(testing_support::pdfStructureIsSound(chosen));
  EXPECT_EQ(pdfPages(chosen), 2);
  EXPECT_TRUE(pdfText(chosen).contains(QRegularExpression(R"(Pagina\s+2)")));

  // Cancelled: nothing printed.
  EXPECT_FALSE(fx.report.printWithDialog());
  EXPECT_FALSE(QFile::exists(fx.report.pdfFileName()));
}

TEST(PdfOutput, FileOfAFailedGenerationIsRemoved) {
  QTemporaryDir dir;
  ReportFixture fx;
  // Forty rows fill two pages with 15 each and put 10 on the third, so the footer that throws
  // comes when whole pages are already laid out.
  fx.addGroup("A", 40);
  int footers = 0;
  fx.group->footer().beforePrint = [&](Band&) {
    if (++footers == 1) throw platform::Error("box query failed");
  };
  QString path = dir.filePath("r.pdf");
  EXPECT_THROW(fx.report.printToPdf(path), platform::Error);
  EXPECT_FALSE(QFile::exists(path));
}

TEST(PrinterOutput, QtPrinterPathDrawsTheSamePages) {
  QTemporaryDir dir;
  PortugueseReport fx;
  QPrinter printer(QPrinter::HighResolution);
  // Qt writes a PDF here, so the printer path runs on a machine without printers and its result
  // can be read back like the others.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("qt.pdf"));
  fx.report.printToPrinter(printer);
  EXPECT_TRUE(testing_support::pdfStructureIsSound(dir.filePath("qt.pdf")));
  QString text = pdfText(dir.filePath("qt.pdf"));
  EXPECT_TRUE(text.contains("João Conceição")) << qPrintable(text);
  EXPECT_TRUE(text.contains(QRegularExpression(R"(Pagina\s+3)")));
  // The same three pages as from the engine's own PDF writer: the page breaks do not depend on the
  // device.
  EXPECT_EQ(pdfPages(dir.filePath("qt.pdf")), 3);
}
