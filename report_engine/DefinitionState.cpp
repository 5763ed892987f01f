/*
 * Flattens a report's settings into one byte string that is meant for comparing, not for reading
 * back. definitionState writes page setup, columns, bands and then groups in a fixed order into a
 * single StateWriter; each band writes its components, and a sub-report component calls
 * definitionState again for its child. No field is labelled, so the order of the writes is part of
 * the result, and a setting has to be written here for a change in it to be noticed.
 */
#include "report_engine/DefinitionState.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <type_traits>

#include "report_engine/Band.h"
#include "report_engine/Components.h"
#include "report_engine/Group.h"
#include "report_engine/Report.h"

namespace report {

namespace {

// The settings as bytes, each value in its own bytes and each text with its
// length first, so that equal bytes mean equal settings. (Taken once per
// section printed: a plain buffer, not a stream over a device; a small
// append to it is a copy and a size check.)
class StateWriter {
 public:
  StateWriter() { bytes_.reserve(4096); }
  template <class T>
    requires std::is_arithmetic_v<T>
  StateWriter& operator<<(T v) {
    // The argument's type sets the width, 1 byte for a bool and 8 for a double, which is why enums
    // and sizes are cast to a fixed type first.
    bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  // Without the length, "ab" then "c" would give the same bytes as "a" then "bc". "Arial" takes 18
  // bytes: 8 for the length and 5 UTF-16 units of 2.
  StateWriter& operator<<(const QString& s) {
    *this << static_cast<qint64>(s.size());
    bytes_.append(reinterpret_cast<const char*>(s.constData()), static_cast<std::size_t>(s.size()) * sizeof(QChar));
    return *this;
  }
  StateWriter& operator<<(const QByteArray& b) {
    *this << static_cast<qint64>(b.size());
    bytes_.append(b.constData(), static_cast<std::size_t>(b.size()));
    return *this;
  }
  QByteArray take() const { return QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size())); }

 private:
  std::string bytes_;
};

void writeFont(StateWriter& out, const FontSpec& f) { out << f.family << f.sizePt << f.bold << f.italic << f.color; }

void writeText(StateWriter& out, const TextComponent& t) {
  writeFont(out, t.font());
  out << static_cast<int>(t.alignment()) << t.autoSize() << t.transparent() << t.background();
}

void writeField(StateWriter& out, const FieldComponent& f) {
  writeText(out, f);
  // The pipeline counts by its address: another pipeline is a change, other rows in the same one
  // are not.
  out << f.fieldName() << f.displayFormat() << reinterpret_cast<quintptr>(f.pipeline());
}

// Each kind is its one class (as the renderer takes them).
void writeComponent(StateWriter& out, const Component& c) {
  const RectMm& b = c.bounds();
  // The kind leads because it tells which fields follow the common ones.
  out << static_cast<int>(c.kind()) << c.visible() << b.left << b.top << b.width << b.height;
  switch (c.kind()) {
    case ComponentKind::Label: {
      const auto& l = static_cast<const Label&>(c);
      writeText(out, l);
      out << l.caption();
      break;
    }
    case ComponentKind::DataText: writeField(out, static_cast<const DataText&>(c)); break;
    case ComponentKind::Sum: {
      const auto& s = static_cast<const SumField&>(c);
      writeField(out, s);
      out << reinterpret_cast<quintptr>(s.resetGroup());
      break;
    }
    case ComponentKind::SystemValue: {
      const auto& s = static_cast<const SystemValue&>(c);
      writeText(out, s);
      out << static_cast<int>(s.valueKind()) << s.displayFormat();
      break;
    }
    case ComponentKind::Image: {
      const auto& i = static_cast<const ImageBox&>(c);
      // cacheKey stands for the picture, so its pixels are not copied into the state.
      out << i.image().cacheKey() << i.stretch() << i.keepAspectRatio() << i.center();
      break;
    }
    case ComponentKind::Line: {
      const auto& l = static_cast<const LineShape&>(c);
      out << l.weightPt() << l.color() << static_cast<int>(l.position());
      break;
    }
    case ComponentKind::Shape: {
      const auto& r = static_cast<const RectShape&>(c);
      out << r.fillColor() << r.filled() << r.outlineColor() << r.outlineWidthPt();
      break;
    }
    // The child's whole state goes in as one length-prefixed array, so its end cannot blur into
    // the next component.
    case ComponentKind::SubReport: out << definitionState(static_cast<const SubReport&>(c).child()); break;
  }
}

void writeBand(StateWriter& out, const Band* band) {
  // A missing band leaves one zero byte, which keeps it apart from a band that exists but is
  // hidden or empty.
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
  // The kind is not written: a band is known by its place in this list, so an absent one must
  // still write its flag.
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
