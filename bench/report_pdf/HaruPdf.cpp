/*
 * Writes the report engine's finished pages to a PDF through libHaru. After construction, begin
 * sets the title, addPage draws one page's items and bookmarks, and end saves the file; until then
 * the document lives in memory. Doc carries what pages share: fonts and images already loaded, and
 * the chain of open bookmarks. Page items measure y downwards from the top edge while PDF measures
 * it upwards from the bottom, so each position is subtracted from the page height.
 */
#include "bench/report_pdf/HaruPdf.h"

#include <hpdf.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

// libHaru is C: no exception may pass through it. A benchmark that fails
// here ends.
void onError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
  // Because this handler ends the process, the libHaru calls below go without status checks.
  std::fprintf(stderr, "libHaru error 0x%04X (detail %u)\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
  std::exit(1);
}

// libHaru takes colour parts from 0 to 1. The float divisor matters: integer division would turn
// every part below 255 into 0. Alpha is dropped.
void setFill(HPDF_Page page, QRgb c) { HPDF_Page_SetRGBFill(page, qRed(c) / 255.f, qGreen(c) / 255.f, qBlue(c) / 255.f); }
void setStroke(HPDF_Page page, QRgb c, double width) {
  HPDF_Page_SetRGBStroke(page, qRed(c) / 255.f, qGreen(c) / 255.f, qBlue(c) / 255.f);
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width));
}

}  // namespace

struct HaruPdf::Doc {
  HPDF_Doc pdf = nullptr;
  // Keyed by the address of the face, so fonts_ has to return the same object for the same face as
  // long as the document is being built.
  std::map<const report::FontFace*, HPDF_Font> fonts;
  // Keyed by the page image's key: two pictures with one key would both show the first.
  std::map<std::uint64_t, HPDF_Image> images;
  // Runs in step with openLevels; both are pushed and popped together.
  std::vector<HPDF_Outline> openOutlines;  // by level
  std::vector<int> openLevels;
  // HPDF_Free also releases the pages, fonts, images and outlines, so their handles are not freed
  // singly. The pointer is null when HPDF_New failed and the constructor threw.
  ~Doc() {
    if (pdf) HPDF_Free(pdf);
  }
};

HaruPdf::HaruPdf(const QString& path) : doc_(std::make_unique<Doc>()), path_(path) {
  doc_->pdf = HPDF_New(onError, nullptr);
  if (!doc_->pdf) throw std::runtime_error("libHaru: no document");
  HPDF_SetCompressionMode(doc_->pdf, HPDF_COMP_ALL);
  // The UTF-8 encoder must be registered before it can be selected here or named in HPDF_GetFont.
  // Selecting it makes begin's title read as UTF-8.
  HPDF_UseUTFEncodings(doc_->pdf);
  HPDF_SetCurrentEncoder(doc_->pdf, "UTF-8");
}

// Defined here, where Doc is a complete type and can be deleted.
HaruPdf::~HaruPdf() = default;

void HaruPdf::begin(const QString& title) {
  HPDF_SetInfoAttr(doc_->pdf, HPDF_INFO_TITLE, title.toUtf8().constData());
}

void HaruPdf::addPage(const report::Page& page) {
  using report::toPoints;
  HPDF_Page p = HPDF_AddPage(doc_->pdf);
  const double pageH = toPoints(page.height);
  HPDF_Page_SetWidth(p, static_cast<HPDF_REAL>(toPoints(page.width)));
  HPDF_Page_SetHeight(p, static_cast<HPDF_REAL>(pageH));
  for (const report::Item& item : page.items) {
    // Items are painted in list order, so a later one covers an earlier one. The style field
    // indexes page.fonts for text and page.images for images.
    switch (item.kind) {
      case report::ItemKind::Text: {
        const report::FontSpec& fontSpec = page.fonts[item.style];
        const report::FontFace& face = fonts_.face(fontSpec);
        // A face seen for the first time gets a null entry, filled through this reference; later
        // uses on any page find the loaded font.
        HPDF_Font& font = doc_->fonts[&face];
        if (!font) {
          const char* name = HPDF_LoadTTFontFromFile(doc_->pdf, face.path().toUtf8().constData(), HPDF_TRUE);
          font = HPDF_GetFont(doc_->pdf, name, "UTF-8");
        }
        const double x = toPoints(item.textLeft());
        // PDF places text by its baseline, so the ascent is taken off as well. On a page 842 pt
        // high, a 10 pt font with ascender 1800 of 2000 units and its top at 100 gets 842 - 100 -
        // 9 = 733.
        const double y = pageH - toPoints(item.y) - fontSpec.sizePt * face.ascender() / face.unitsPerEm();
        setFill(p, fontSpec.color);
        HPDF_Page_BeginText(p);
        HPDF_Page_SetFontAndSize(p, font, static_cast<HPDF_REAL>(fontSpec.sizePt));
        HPDF_Page_TextOut(p, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                          page.textOf(item).toUtf8().constData());
        HPDF_Page_EndText(p);
        break;
      }
      case report::ItemKind::Line:
        setStroke(p, item.pen, report::penWidthPoints(item.penWidth));
        HPDF_Page_MoveTo(p, static_cast<HPDF_REAL>(toPoints(item.x)), static_cast<HPDF_REAL>(pageH - toPoints(item.y)));
        HPDF_Page_LineTo(p, static_cast<HPDF_REAL>(toPoints(item.x + item.w)),
                         static_cast<HPDF_REAL>(pageH - toPoints(item.y + item.h)));
        HPDF_Page_Stroke(p);
        break;
      case report::ItemKind::Rect: {
        const bool stroke = item.penWidth > 0;
        // Leaves before a path is begun, since a path once begun has to be painted.
        if (!item.filled && !stroke) break;
        if (item.filled) setFill(p, item.fill);
        if (stroke) setStroke(p, item.pen, report::penWidthPoints(item.penWidth));
        // The rectangle is given by its lower left corner, hence y + h: top 100 and height 20 on
        // an 842 pt page give 722.
        HPDF_Page_Rectangle(p, static_cast<HPDF_REAL>(toPoints(item.x)),
                            static_cast<HPDF_REAL>(pageH - toPoints(item.y + item.h)),
                            static_cast<HPDF_REAL>(toPoints(item.w)), static_cast<HPDF_REAL>(toPoints(item.h)));
        // A paint operator uses up the path, so filling and stroking must be one call.
        if (item.filled && stroke) HPDF_Page_FillStroke(p);
        else if (item.filled) HPDF_Page_Fill(p);
        else HPDF_Page_Stroke(p);
        break;
      }
      case report::ItemKind::Image: {
        const report::PageImage& pageImage = page.images[item.style];
        HPDF_Image& image = doc_->images[pageImage.key];
        if (!image) {
          QImage rgb = pageImage.image.convertToFormat(QImage::Format_RGB888);
          std::vector<HPDF_BYTE> pixels;
          pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
          // Copied row by row because QImage pads rows to four bytes: 301 pixels take 903 bytes in
          // a 904-byte row, and libHaru expects them without gaps.
          for (int row = 0; row < rgb.height(); ++row)
            pixels.insert(pixels.end(), rgb.constScanLine(row), rgb.constScanLine(row) + rgb.width() * 3);
          image = HPDF_LoadRawImageFromMem(doc_->pdf, pixels.data(), static_cast<HPDF_UINT>(rgb.width()),
                                           static_cast<HPDF_UINT>(rgb.height()), HPDF_CS_DEVICE_RGB, 8);
        }
        HPDF_Page_DrawImage(p, image, static_cast<HPDF_REAL>(toPoints(item.x)),
                            static_cast<HPDF_REAL>(pageH - toPoints(item.y + item.h)),
                            static_cast<HPDF_REAL>(toPoints(item.w)), static_cast<HPDF_REAL>(toPoints(item.h)));
        break;
      }
    }
  }
  // Bookmarks nest by level, as the engine's writer nests them.
  for (const report::OutlineEntry& e : page.outline) {
    // Closes entries at the same or a deeper level, leaving the nearest shallower one as parent.
    // For levels 0, 1, 1, 0 the second 1 hangs under the first 0 and the last 0 is top-level. The
    // stack outlasts the page, so entries can nest under one from an earlier page.
    while (!doc_->openLevels.empty() && doc_->openLevels.back() >= e.level) {
      doc_->openLevels.pop_back();
      doc_->openOutlines.pop_back();
    }
    HPDF_Outline parent = doc_->openOutlines.empty() ? nullptr : doc_->openOutlines.back();
    HPDF_Outline outline = HPDF_CreateOutline(doc_->pdf, parent, e.title.toUtf8().constData(),
                                               HPDF_GetEncoder(doc_->pdf, "UTF-8"));
    HPDF_Destination dest = HPDF_Page_CreateDestination(p);
    // libHaru refuses zoom 0 ("keep the zoom"), which the engine writes; 1 is
    // the nearest it takes.
    HPDF_Destination_SetXYZ(dest, 0, static_cast<HPDF_REAL>(pageH - toPoints(e.y)), 1);
    HPDF_Outline_SetDestination(outline, dest);
    doc_->openOutlines.push_back(outline);
    doc_->openLevels.push_back(e.level);
  }
  ++pages_;
}

// The path goes in the local 8-bit encoding, as a file name for the C library, unlike the UTF-8
// text.
void HaruPdf::end() { HPDF_SaveToFile(doc_->pdf, path_.toLocal8Bit().constData()); }

}  // namespace bench
