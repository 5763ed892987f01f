#include "report_engine/DefinitionState.h"

#include <QByteArray>
#include <QString>
#include <type_traits>

#include "report_engine/Band.h"
#include "report_engine/Components.h"
#include "report_engine/Group.h"
#include "report_engine/Report.h"

namespace report {

namespace {

// The settings as bytes, each value in its own bytes and each text with its
// length first, so that equal bytes mean equal settings. (Taken once per
// section printed: a plain buffer, not a stream over a device.)
class StateWriter {
 public:
  template <class T>
    requires std::is_arithmetic_v<T>
  StateWriter& operator<<(T v) {
    bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  StateWriter& operator<<(const QString& s) {
    *this << static_cast<qint64>(s.size());
    bytes_.append(reinterpret_cast<const char*>(s.constData()), s.size() * static_cast<qsizetype>(sizeof(QChar)));
    return *this;
  }
  StateWriter& operator<<(const QByteArray& b) {
    *this << static_cast<qint64>(b.size());
    bytes_.append(b);
    return *this;
  }
  QByteArray take() { return std::move(bytes_); }

 private:
  QByteArray bytes_;
};

void writeFont(StateWriter& out, const FontSpec& f) { out << f.family << f.sizePt << f.bold << f.italic << f.color; }

void writeComponent(StateWriter& out, const Component& c) {
  const RectMm& b = c.bounds();
  out << static_cast<int>(c.kind()) << c.visible() << b.left << b.top << b.width << b.height;
  if (auto* t = dynamic_cast<const TextComponent*>(&c)) {
    writeFont(out, t->font());
    out << static_cast<int>(t->alignment()) << t->autoSize() << t->transparent() << t->background();
  }
  if (auto* l = dynamic_cast<const Label*>(&c)) out << l->caption();
  if (auto* f = dynamic_cast<const FieldComponent*>(&c))
    out << f->fieldName() << f->displayFormat() << reinterpret_cast<quintptr>(f->pipeline());
  if (auto* s = dynamic_cast<const SumField*>(&c)) out << reinterpret_cast<quintptr>(s->resetGroup());
  if (auto* s = dynamic_cast<const SystemValue*>(&c)) out << static_cast<int>(s->valueKind()) << s->displayFormat();
  if (auto* i = dynamic_cast<const ImageBox*>(&c))
    out << i->image().cacheKey() << i->stretch() << i->keepAspectRatio() << i->center();
  if (auto* l = dynamic_cast<const LineShape*>(&c)) out << l->weightPt() << l->color() << static_cast<int>(l->position());
  if (auto* r = dynamic_cast<const RectShape*>(&c))
    out << r->fillColor() << r->filled() << r->outlineColor() << r->outlineWidthPt();
  if (auto* s = dynamic_cast<const SubReport*>(&c)) out << definitionState(s->child());
}

void writeBand(StateWriter& out, const Band* band) {
  out << (band != nullptr);
  if (!band) return;
  out << band->visible() << band->heightMm() << static_cast<int>(band->heightMode())
      << static_cast<quint32>(band->components().size());
  for (const auto& c : band->components()) writeComponent(out, *c);
}

}  // namespace

QByteArray definitionState(const Report& report) {
  StateWriter out;
  const PageSetup& ps = report.effectivePageSetup();
  out << ps.pageWidthMm() << ps.pageHeightMm() << ps.marginLeftMm << ps.marginTopMm << ps.marginRightMm
      << ps.marginBottomMm;
  const Columns& cols = report.columns();
  out << cols.count << cols.widthMm << static_cast<quint32>(cols.leftsMm.size());
  for (double left : cols.leftsMm) out << left;
  for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                        BandKind::ColumnFooter, BandKind::Summary, BandKind::PageFooter})
    writeBand(out, report.band(kind));
  out << static_cast<quint32>(report.groups().size());
  for (const auto& g : report.groups()) {
    out << g->breakField() << g->keepTogether() << g->reprintHeader() << g->newPage() << g->outline();
    writeBand(out, &g->header());
    writeBand(out, &g->footer());
  }
  return out.take();
}

}  // namespace report
