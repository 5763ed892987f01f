#include "report_engine/Band.h"

#include <algorithm>

namespace report {

Band::Band(Report& report, BandKind kind, QString name, double heightMm, Group* group)
    : report_(report), kind_(kind), name_(std::move(name)), height_(heightMm), group_(group) {}

Band::~Band() = default;

double Band::printHeightMm() const {
  if (mode_ == HeightMode::Static) return height_;
  double bottom = 0;
  for (const auto& c : components_) {
    if (!c->visible()) continue;
    const RectMm& b = c->bounds();
    bottom = std::max(bottom, c->kind() == ComponentKind::SubReport ? b.top : b.top + b.height);
  }
  return bottom;
}

void Band::adopt(std::unique_ptr<Component> component) {
  component->band_ = this;
  components_.push_back(std::move(component));
}

Label& Band::addLabel(const QString& name, const QString& caption, const RectMm& box, const FontSpec& font,
                      Alignment alignment) {
  auto& l = add<Label>(name, caption, box);
  l.setFont(font);
  l.setAlignment(alignment);
  return l;
}

DataText& Band::addDataText(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                            Alignment alignment) {
  auto& d = add<DataText>(name, field, box);
  d.setFont(font);
  d.setAlignment(alignment);
  return d;
}

SumField& Band::addSum(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                       Alignment alignment) {
  auto& s = add<SumField>(name, field, box);
  s.setFont(font);
  s.setAlignment(alignment);
  return s;
}

SystemValue& Band::addSystemValue(const QString& name, SystemValueKind kind, const RectMm& box,
                                  const FontSpec& font, Alignment alignment) {
  auto& v = add<SystemValue>(name, kind, box);
  v.setFont(font);
  v.setAlignment(alignment);
  return v;
}

ImageBox& Band::addImage(const QString& name, const RectMm& box) { return add<ImageBox>(name, box); }

LineShape& Band::addLine(const QString& name, const RectMm& box, double weightPt) {
  return add<LineShape>(name, box, weightPt);
}

RectShape& Band::addShape(const QString& name, const RectMm& box) { return add<RectShape>(name, box); }

SubReport& Band::addSubReport(const QString& name, const RectMm& box) { return add<SubReport>(name, box); }

Component* Band::findComponent(const QString& name) const {
  for (const auto& c : components_)
    if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

}  // namespace report
