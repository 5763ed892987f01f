#pragma once
// Finding a text on report pages, as a viewer's find does. Each text item
// is searched on its own (a text never matches across two items), ignoring
// letter case and accents: "conceicao" and "CONCEIÇÃO" both find
// "Conceição". A control character matches a blank, as it prints.
#include <QString>
#include <QStringView>
#include <vector>

#include "report_engine/PageModel.h"

namespace report {

// One occurrence on a page: the text item (its index in Page::items) and
// the matched characters of its text (UTF-16 offsets).
struct TextOccurrence {
  int item = -1;
  int start = 0;
  int length = 0;
  friend bool operator==(const TextOccurrence&, const TextOccurrence&) = default;
};

class TextMatcher {
 public:
  explicit TextMatcher(const QString& text);
  bool isEmpty() const { return needle_.isEmpty(); }
  // The text searched, folded (see fold()): matchers of the same folded
  // text find the same occurrences.
  const QString& foldedText() const { return needle_; }
  // Every occurrence on a page, in drawing order, none overlapping.
  std::vector<TextOccurrence> find(const Page& page) const;
  // The occurrences in one text item's text (item: its index), added to
  // `found`.
  void findIn(int item, QStringView text, std::vector<TextOccurrence>& found) const;

  // The form texts are compared in: one character for each character.
  QString fold(QStringView text) const;

 private:
  char16_t foldChar(char16_t c) const;

  char16_t latin_[0x250];  // folded Latin letters, the usual case
  QString needle_;
  mutable std::vector<char16_t> scratch_;  // the text being searched, folded
};

}  // namespace report
