/*
 * Holds the components placed on one band of a report and works out the height the band needs. The
 * band owns its components, and each one points back to it through band_. The add methods create a
 * component, apply font and alignment where it shows text, and return a reference for further
 * set-up; the band keeps ownership. printHeightMm() and findComponent() then walk the same list.
 */
#include "report_engine/Band.h"

#include <algorithm>

namespace report {

Band::Band(Report& report, BandKind kind, QString name, double heightMm, Group* group)
    : report_(report), kind_(kind), name_(std::move(name)), height_(heightMm), group_(group) {}

Band::~Band() = default;

double Band::printHeightMm() const {
  // In the other modes the band grows but never shrinks: with a height of 10, a component at top 8
  // and 5 high gives 13, while one that ends at 6 leaves 10.
  if (mode_ == HeightMode::Static) return height_;
  double bottom = height_;
  for (const auto& c : components_) {
    // Hidden components take no room, and a subreport's box does not count towards the height.
    if (!c->visible() || c->kind() == ComponentKind::SubReport) continue;
    const RectMm& b = c->bounds();
    bottom = std::max(bottom, b.top + b.height);
  }
  return bottom;
}

// The pointer must not be null, as it is used at once. Components keep the order in which they
// were adopted.
void Band::adopt(std::unique_ptr<Component> component) {
  component->band_ = this;
  components_.push_back(std::move(component));
}

namespace {
// A text component with its font and alignment set.
template <class T>
T& styled(T& component, const FontSpec& font, Alignment alignment) {
  // Set after construction, so these replace any font and alignment the component's constructor
  // chose.
  component.setFont(font);
  component.setAlignment(alignment);
  return component;
}
}  // namespace

Label& Band::addLabel(const QString& name, const QString& caption, const RectMm& box, const FontSpec& font,
                      Alignment alignment) {
  return styled(add<Label>(name, caption, box), font, alignment);
}

DataText& Band::addDataText(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                            Alignment alignment) {
  return styled(add<DataText>(name, field, box), font, alignment);
}

SumField& Band::addSum(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                       Alignment alignment) {
  return styled(add<SumField>(name, field, box), font, alignment);
}

SystemValue& Band::addSystemValue(const QString& name, SystemValueKind kind, const RectMm& box,
                                  const FontSpec& font, Alignment alignment) {
  return styled(add<SystemValue>(name, kind, box), font, alignment);
}

ImageBox& Band::addImage(const QString& name, const RectMm& box) { return add<ImageBox>(name, box); }

LineShape& Band::addLine(const QString& name, const RectMm& box, double weightPt) {
  return add<LineShape>(name, box, weightPt);
}

RectShape& Band::addShape(const QString& name, const RectMm& box) { return add<RectShape>(name, box); }

SubReport& Band::addSubReport(const QString& name, const RectMm& box) { return add<SubReport>(name, box); }

// Case is ignored, so "total" finds "TOTAL". When names repeat, the component adopted first wins;
// the result is null when none matches, and the band still owns what it returns.
Component* Band::findComponent(const QString& name) const {
  for (const auto& c : components_)
    if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

}  // namespace report
