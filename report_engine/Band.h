#pragma once
// A horizontal strip of a report with its components. Bands print in this
// order on a page: page header, title (first page only), column header,
// group headers, details, group footers, summary (last page only), column
// footer, page footer (bottom of every page).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report_engine/Components.h"

namespace report {

class Group;
class Report;

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, ColumnFooter, Summary, PageFooter };

// Static: the band is as high as its definition says. Dynamic: the band
// grows with its content: as high as its definition says, or down to the
// bottom of its lowest visible component when that lies lower. A section
// sub-report takes no room in its band (its pages print elsewhere), so a
// band whose last component is a section keeps its design height.
enum class HeightMode { Static, Dynamic };

class Band {
 public:
  Band(Report& report, BandKind kind, QString name, double heightMm, Group* group = nullptr);
  ~Band();
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  Report& report() const { return report_; }
  BandKind kind() const { return kind_; }
  Group* group() const { return group_; }
  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  double heightMm() const { return height_; }
  void setHeightMm(double h) { height_ = h; }
  HeightMode heightMode() const { return mode_; }
  void setHeightMode(HeightMode m) { mode_ = m; }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

  // Runs each time the band is about to print; may change what it prints.
  std::function<void(Band&)> beforePrint;

  // The height the band takes now, in millimetres.
  double printHeightMm() const;

  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    adopt(std::move(c));
    return ref;
  }
  Label& addLabel(const QString& name, const QString& caption, const RectMm& box, const FontSpec& font,
                  Alignment alignment = Alignment::Left);
  DataText& addDataText(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                        Alignment alignment = Alignment::Left);
  SumField& addSum(const QString& name, const QString& field, const RectMm& box, const FontSpec& font,
                   Alignment alignment = Alignment::Right);
  SystemValue& addSystemValue(const QString& name, SystemValueKind kind, const RectMm& box, const FontSpec& font,
                              Alignment alignment = Alignment::Left);
  ImageBox& addImage(const QString& name, const RectMm& box);
  LineShape& addLine(const QString& name, const RectMm& box, double weightPt = 0.75);
  RectShape& addShape(const QString& name, const RectMm& box);
  SubReport& addSubReport(const QString& name, const RectMm& box);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* findComponent(const QString& name) const;

 private:
  void adopt(std::unique_ptr<Component> component);

  Report& report_;
  BandKind kind_;
  QString name_;
  double height_;
  HeightMode mode_ = HeightMode::Static;
  bool visible_ = true;
  Group* group_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace report
