/*
 * Sets up the printable components and produces the text that the text components print. A data
 * field reads its pipeline at the current record each time it is asked, so the pipeline must
 * already stand on the record being printed. Sums, page numbers and print times come from the
 * render context instead, which belongs to the generation in progress.
 */
#include "report_engine/Components.h"

#include "platform/DateTimeFormat.h"
#include "platform/Errors.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "report_engine/Band.h"
#include "report_engine/Pipeline.h"
#include "report_engine/Report.h"
#include "report_engine/TextFormat.h"

namespace report {

Component::Component(ComponentKind kind, QString name, const RectMm& bounds)
    : kind_(kind), name_(std::move(name)), bounds_(bounds) {}

Component::~Component() = default;

Label::Label(QString name, QString caption, const RectMm& bounds)
    : TextComponent(ComponentKind::Label, std::move(name), bounds), caption_(std::move(caption)) {
  // Labels start with their box following the caption, unlike other text components, whose boxes
  // keep their width by default.
  setAutoSize(true);
}

FieldComponent::FieldComponent(ComponentKind kind, QString name, QString fieldName, const RectMm& bounds)
    : TextComponent(kind, std::move(name), bounds), fieldName_(std::move(fieldName)) {}

Pipeline* FieldComponent::effectivePipeline() const {
  if (pipeline_) return pipeline_;
  // A component has no band until one adopts it, and then has no pipeline to fall back on.
  return band() ? band()->report().pipeline() : nullptr;
}

platform::Value FieldComponent::currentValue() const {
  const Pipeline* p = effectivePipeline();
  if (!p) return {};
  std::uint64_t version = p->structureVersion();
  // Looking a field up by name for each record would be wasteful, so the index is kept while the
  // pipeline and its structure version stay the same. A failed lookup leaves -1 and is tried again
  // on the next call.
  if (p != cachedPipeline_ || version != cachedVersion_ || cachedIndex_ < 0) {
    cachedIndex_ = p->fieldIndex(fieldName_);
    cachedPipeline_ = p;
    cachedVersion_ = version;
  }
  if (cachedIndex_ < 0) {
    // A closed data set finds no field and counts no records, so it prints blank here; only a
    // pipeline that has records reports the missing field as an error.
    if (p->recordCount() == 0) return {};
    throw platform::Error(QStringLiteral("Field '%1' not found").arg(fieldName_));
  }
  return p->value(cachedIndex_);
}

DataText::DataText(QString name, QString fieldName, const RectMm& bounds)
    : FieldComponent(ComponentKind::DataText, std::move(name), std::move(fieldName), bounds) {}

QString DataText::text(const RenderContext&) const { return formatValue(currentValue(), displayFormat()); }

// Decided by the value at the current record, not by the field's declared type, so the answer
// holds only for the text printed at that same record.
bool DataText::printsValue(const RenderContext&) const {
  const platform::Value value = currentValue();
  return value.isNumber() || value.kind() == platform::ValueKind::DateTime;
}

SumField::SumField(QString name, QString fieldName, const RectMm& bounds)
    : FieldComponent(ComponentKind::Sum, std::move(name), std::move(fieldName), bounds) {
  setAlignment(Alignment::Right);
}

QString SumField::text(const RenderContext& context) const {
  // The component keeps no running total; it passes itself so that the context can tell which sum
  // is wanted.
  return formatValue(platform::Value(context.sumValue(*this)), displayFormat());
}

SystemValue::SystemValue(QString name, SystemValueKind kind, const RectMm& bounds)
    : TextComponent(ComponentKind::SystemValue, std::move(name), bounds), valueKind_(kind) {}

QString SystemValue::text(const RenderContext& context) const {
  const platform::FormatSettings& s = platform::formatSettings();
  switch (valueKind_) {
    case SystemValueKind::PageNumber:
      return displayFormat_.isEmpty() ? QString::number(context.pageNumber())
                                      : platform::formatFloat(displayFormat_, context.pageNumber());
    case SystemValueKind::PrintDateTime:
      return platform::formatDateTime(
          displayFormat_.isEmpty() ? s.shortDateFormat + QLatin1Char(' ') + s.longTimeFormat : displayFormat_,
          context.printTime());
    case SystemValueKind::PrintDate:
      return platform::formatDateTime(displayFormat_.isEmpty() ? s.shortDateFormat : displayFormat_,
                                      context.printTime());
    case SystemValueKind::PrintTime:
      return platform::formatDateTime(displayFormat_.isEmpty() ? s.longTimeFormat : displayFormat_,
                                      context.printTime());
  }
  // Reached only if the kind is none of the enumerators above.
  return {};
}

ImageBox::ImageBox(QString name, const RectMm& bounds) : Component(ComponentKind::Image, std::move(name), bounds) {}

LineShape::LineShape(QString name, const RectMm& bounds, double weightPt)
    : Component(ComponentKind::Line, std::move(name), bounds), weightPt_(weightPt) {}

RectShape::RectShape(QString name, const RectMm& bounds)
    : Component(ComponentKind::Shape, std::move(name), bounds) {}

SubReport::SubReport(QString name, const RectMm& bounds)
    : Component(ComponentKind::SubReport, std::move(name), bounds), child_(std::make_unique<Report>()) {
  // The back pointer stays valid because this object owns the child and components cannot be
  // copied.
  child_->parent_ = this;
}

// Defined here because the header only declares Report, and unique_ptr needs the complete type to
// delete the child.
SubReport::~SubReport() = default;

}  // namespace report
