/*
 * Folds the wanted text and each item's text one UTF-16 unit for one, then looks for a plain
 * substring, so an offset in the folded text is also the offset in the original. The constructor
 * fills the Latin table before folding the needle, since fold() reads that table. find() passes
 * over items that are not text or are too short and gives the rest to findIn(), which shares one
 * mutable buffer between calls: two threads must not search with the same matcher at once.
 */
#include "report_engine/TextSearch.h"

#include "report_engine/FontFace.h"

namespace report {
namespace {

// Lower case without accents: a letter whose canonical decomposition is a
// base and combining marks folds to the base, case-folded. Surrogates stay
// as they are, so offsets stay the same.
char16_t foldSlow(char16_t c) {
  if (isControlCharacter(c)) return u' ';
  if (QChar::isSurrogate(c)) return c;
  QChar q(c);
  // ǖ takes two rounds, to ü and then to u. A decomposition to a single character, or with
  // anything but marks after the base, ends the loop.
  while (q.decompositionTag() == QChar::Canonical) {  // ǖ is ü and a macron
    QString d = q.decomposition();
    bool accented = d.size() > 1 && !d.at(0).isSurrogate();
    for (qsizetype i = 1; i < d.size() && accented; ++i) accented = d.at(i).isMark();
    if (!accented) break;
    q = d.at(0);
  }
  return q.toCaseFolded().unicode();
}

}  // namespace

TextMatcher::TextMatcher(const QString& text) {
  for (char16_t c = 0; c < 0x250; ++c) latin_[c] = foldSlow(c);
  needle_ = fold(text);
}

char16_t TextMatcher::foldChar(char16_t c) const { return c < 0x250 ? latin_[c] : foldSlow(c); }

QString TextMatcher::fold(QStringView text) const {
  QString out(text.size(), Qt::Uninitialized);
  char16_t* o = reinterpret_cast<char16_t*>(out.data());
  for (QChar c : text) *o++ = foldChar(c.unicode());
  return out;
}

std::vector<TextOccurrence> TextMatcher::find(const Page& page) const {
  std::vector<TextOccurrence> found;
  if (needle_.isEmpty()) return found;
  const qsizetype n = needle_.size();
  for (int i = 0; i < static_cast<int>(page.items.size()); ++i) {
    const Item& item = page.items[i];
    if (item.kind == ItemKind::Text && item.textLength >= n) findIn(i, page.textOf(item), found);
  }
  return found;
}

void TextMatcher::findIn(int item, QStringView text, std::vector<TextOccurrence>& found) const {
  const qsizetype n = needle_.size();
  if (n == 0 || text.size() < n) return;
  if (scratch_.size() < static_cast<std::size_t>(text.size())) scratch_.resize(static_cast<std::size_t>(text.size()));
  char16_t* o = scratch_.data();
  for (QChar c : text) *o++ = foldChar(c.unicode());
  // The buffer only grows, so the view stops at this text's length; characters of a longer,
  // earlier text may follow it.
  const QStringView folded(scratch_.data(), text.size());
  // The search resumes after the whole match: "aa" in "aaaa" is found at 0 and 2, not at 1.
  for (qsizetype at = folded.indexOf(needle_); at >= 0; at = folded.indexOf(needle_, at + n))
    found.push_back({item, static_cast<int>(at), static_cast<int>(n)});
}

}  // namespace report
