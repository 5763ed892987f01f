#pragma once
// The printable components of a band: labels, data fields, sums, system
// values, images, lines, rectangles and sub-reports. Each has a name, a box
// in millimetres from its band's top left corner, a visibility that band
// events may change while the report prints, and a free integer tag.
#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/DateTime.h"
#include "platform/Value.h"
#include "report_engine/FontSpec.h"
#include "report_engine/Geometry.h"

namespace report {

class Band;
class Group;
class Pipeline;
class Report;
class SumField;

enum class ComponentKind { Label, DataText, Sum, SystemValue, Image, Line, Shape, SubReport };
enum class Alignment : std::uint8_t { Left, Right, Center };

// What a text component may ask of the generation in progress.
class RenderContext {
 public:
  virtual ~RenderContext() = default;
  // Page number within the report or section being printed, from 1.
  virtual int pageNumber() const = 0;
  virtual double sumValue(const SumField& sum) const = 0;
  // The date and time the generation started.
  virtual platform::DateTime printTime() const = 0;
};

class Component {
 public:
  Component(ComponentKind kind, QString name, const RectMm& bounds);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  ComponentKind kind() const { return kind_; }
  const QString& name() const { return name_; }
  const RectMm& bounds() const { return bounds_; }
  void setBounds(const RectMm& bounds) { bounds_ = bounds; }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  Band* band() const { return band_; }

 private:
  friend class Band;
  ComponentKind kind_;
  QString name_;
  RectMm bounds_;
  bool visible_ = true;
  int tag_ = 0;
  Band* band_ = nullptr;
};

class TextComponent : public Component {
 public:
  using Component::Component;

  const FontSpec& font() const { return font_; }
  void setFont(const FontSpec& font) { font_ = font; }
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment a) { alignment_ = a; }
  // On: the box takes the width of its text, keeping its left edge (left
  // alignment), right edge (right) or centre (centre). Off: text wider than
  // the box is cut at the box's edges, except a value (see printsValue),
  // which prints whole in a font shrunk to the box's width.
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool on) { autoSize_ = on; }
  // Off: the box is first filled with the background colour.
  bool transparent() const { return transparent_; }
  void setTransparent(bool on) { transparent_ = on; }
  QRgb background() const { return background_; }
  void setBackground(QRgb color) { background_ = color; }

  // The text printed now.
  virtual QString text(const RenderContext& context) const = 0;
  // True when the text printed now is a number or a date (a field's number
  // or date, a sum, a system value): cut at the box's edge it would read as
  // another value ("234,567.89" for 1,234,567.89, "99.99" for -99.99).
  virtual bool printsValue(const RenderContext&) const { return false; }

 private:
  FontSpec font_;
  Alignment alignment_ = Alignment::Left;
  bool autoSize_ = false;
  bool transparent_ = true;
  QRgb background_ = 0xffffffff;
};

class Label : public TextComponent {
 public:
  Label(QString name, QString caption, const RectMm& bounds);
  const QString& caption() const { return caption_; }
  void setCaption(const QString& caption) { caption_ = caption; }
  QString text(const RenderContext&) const override { return caption_; }

 private:
  QString caption_;
};

// Base of the components that read a field of a pipeline (their own, else
// the pipeline of their band's report).
class FieldComponent : public TextComponent {
 public:
  FieldComponent(ComponentKind kind, QString name, QString fieldName, const RectMm& bounds);
  const QString& fieldName() const { return fieldName_; }
  void setFieldName(const QString& name) { fieldName_ = name; }
  Pipeline* pipeline() const { return pipeline_; }
  void setPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }
  const QString& displayFormat() const { return displayFormat_; }
  void setDisplayFormat(const QString& format) { displayFormat_ = format; }

  // The pipeline read: the component's own, else its report's.
  Pipeline* effectivePipeline() const;
  // The field's value at the pipeline's current record. Null when the
  // pipeline has no data; platform::Error when it has data but no such field.
  platform::Value currentValue() const;

 private:
  QString fieldName_;
  Pipeline* pipeline_ = nullptr;
  QString displayFormat_;
  mutable const Pipeline* cachedPipeline_ = nullptr;
  mutable std::uint64_t cachedVersion_ = 0;
  mutable int cachedIndex_ = -1;
};

class DataText : public FieldComponent {
 public:
  DataText(QString name, QString fieldName, const RectMm& bounds);
  QString text(const RenderContext& context) const override;
  bool printsValue(const RenderContext& context) const override;
};

// The sum of a field over the records printed since it was last reset: at
// the start of its reset group, else at the start of the report.
class SumField : public FieldComponent {
 public:
  SumField(QString name, QString fieldName, const RectMm& bounds);
  Group* resetGroup() const { return resetGroup_; }
  void setResetGroup(Group* group) { resetGroup_ = group; }
  QString text(const RenderContext& context) const override;
  bool printsValue(const RenderContext&) const override { return true; }

 private:
  Group* resetGroup_ = nullptr;
};

enum class SystemValueKind {
  PageNumber,     // page within the report or section, from 1
  PrintDateTime,  // the module's short date and the long time format
  PrintDate,
  PrintTime,
};

class SystemValue : public TextComponent {
 public:
  SystemValue(QString name, SystemValueKind kind, const RectMm& bounds);
  SystemValueKind valueKind() const { return valueKind_; }
  // An optional date or number pattern replacing the default text.
  const QString& displayFormat() const { return displayFormat_; }
  void setDisplayFormat(const QString& format) { displayFormat_ = format; }
  QString text(const RenderContext& context) const override;
  bool printsValue(const RenderContext&) const override { return true; }

 private:
  SystemValueKind valueKind_;
  QString displayFormat_;
};

class ImageBox : public Component {
 public:
  ImageBox(QString name, const RectMm& bounds);
  const QImage& image() const { return image_; }
  void setImage(const QImage& image) { image_ = image; }
  void clear() { image_ = QImage(); }
  // Stretch: scale to the box (keeping the aspect ratio when asked). Without
  // stretch the picture prints at 96 pixels per inch, shrunk (keeping its
  // aspect ratio) when larger than the box.
  bool stretch() const { return stretch_; }
  void setStretch(bool on) { stretch_ = on; }
  bool keepAspectRatio() const { return keepAspect_; }
  void setKeepAspectRatio(bool on) { keepAspect_ = on; }
  bool center() const { return center_; }
  void setCenter(bool on) { center_ = on; }

 private:
  QImage image_;
  bool stretch_ = false;
  bool keepAspect_ = false;
  bool center_ = false;
};

enum class LinePosition { Top, Bottom, Left, Right };

// A straight line along one edge of the box (the top edge by default).
class LineShape : public Component {
 public:
  LineShape(QString name, const RectMm& bounds, double weightPt = 0.75);
  double weightPt() const { return weightPt_; }
  void setWeightPt(double w) { weightPt_ = w; }
  QRgb color() const { return color_; }
  void setColor(QRgb c) { color_ = c; }
  LinePosition position() const { return position_; }
  void setPosition(LinePosition p) { position_ = p; }

 private:
  double weightPt_;
  QRgb color_ = 0xff000000;
  LinePosition position_ = LinePosition::Top;
};

class RectShape : public Component {
 public:
  RectShape(QString name, const RectMm& bounds);
  QRgb fillColor() const { return fill_; }
  void setFillColor(QRgb c) { fill_ = c; }
  bool filled() const { return filled_; }
  void setFilled(bool on) { filled_ = on; }
  QRgb outlineColor() const { return outline_; }
  void setOutlineColor(QRgb c) { outline_ = c; }
  // 0 draws no outline.
  double outlineWidthPt() const { return outlineWidth_; }
  void setOutlineWidthPt(double w) { outlineWidth_ = w; }

 private:
  QRgb fill_ = 0xffffffff;
  bool filled_ = true;
  QRgb outline_ = 0xff000000;
  double outlineWidth_ = 0.75;
};

// A child report printed as a section: after its band has printed, the
// current page ends, the child prints on pages of its own (own page setup,
// page numbers from 1), and the parent resumes on a new page. A child whose
// pipeline has no data prints nothing and leaves the parent's page as it is.
class SubReport : public Component {
 public:
  SubReport(QString name, const RectMm& bounds);
  ~SubReport() override;
  Report& child() { return *child_; }
  const Report& child() const { return *child_; }

 private:
  std::unique_ptr<Report> child_;
};

}  // namespace report
