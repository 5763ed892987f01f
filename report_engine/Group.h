#pragma once
// A group of consecutive records of its report's pipeline with the same
// value of its break field: a new group starts whenever the value differs
// from the previous record's.
#include <QString>
#include <functional>

namespace report {

class Band;
class Pipeline;

class Group {
 public:
  Group(QString name, QString breakField) : name_(std::move(name)), breakField_(std::move(breakField)) {}

  const QString& name() const { return name_; }
  const QString& breakField() const { return breakField_; }
  void setBreakField(const QString& field) { breakField_ = field; }

  // A group that fits on one page starts on a new page rather than split.
  bool keepTogether() const { return keepTogether_; }
  void setKeepTogether(bool on) { keepTogether_ = on; }
  // The header prints again at the top of each page the group continues on.
  bool reprintHeader() const { return reprintHeader_; }
  void setReprintHeader(bool on) { reprintHeader_ = on; }
  // Each group starts on a new page.
  bool newPage() const { return newPage_; }
  void setNewPage(bool on) { newPage_ = on; }
  // An outline entry (PDF bookmark) per group, titled by outlineText (given
  // the group's pipeline at its first record) or else by the break value.
  bool outline() const { return outline_; }
  void setOutline(bool on) { outline_ = on; }
  std::function<QString(Pipeline&)> outlineText;

  Band& header() const { return *header_; }
  Band& footer() const { return *footer_; }

 private:
  friend class Report;
  QString name_;
  QString breakField_;
  bool keepTogether_ = false;
  bool reprintHeader_ = true;
  bool newPage_ = false;
  bool outline_ = true;
  Band* header_ = nullptr;
  Band* footer_ = nullptr;
};

}  // namespace report
