/*
 * Judges whether a PDF file is well formed and explains what is wrong if not. It walks the
 * cross-reference tables from the newest back through /Prev, checking that entries in use point at
 * their objects, and then runs qpdf and pdftotext on the same file. The three checks add to one
 * list of problems, so a single failure message can report findings from all of them. The table
 * check reads classic tables only and reports a cross-reference stream as unreadable.
 */
#include "tests/support/PdfStructure.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <set>

namespace testing_support {
namespace {

// The defaults describe a program that never started, which callers recognise by ran being false.
struct ToolRun {
  bool ran = false;
  int exitCode = -1;
  QString output;  // standard output and standard error together
  QString errors;  // standard error alone
};

ToolRun runTool(const QString& program, const QStringList& args) {
  ToolRun r;
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(30000)) return r;
  p.waitForFinished(300000);
  r.ran = p.exitStatus() == QProcess::NormalExit;
  r.exitCode = p.exitCode();
  // Reading a channel empties it, so standard error is kept first and then appended to the
  // standard output text.
  r.errors = QString::fromUtf8(p.readAllStandardError());
  r.output = QString::fromUtf8(p.readAllStandardOutput()) + r.errors;
  return r;
}

// The first lines of a tool's output, for the failure message.
QString firstLines(const QString& text, int n = 12) {
  QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  if (lines.size() > n) {
    // With 20 lines and a limit of 12, the result is 12 lines and "... (8 more lines)".
    const auto more = lines.size() - n;
    lines = lines.mid(0, n);
    lines << QString("... (%1 more lines)").arg(more);
  }
  return lines.join("\n     ");
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Reads the cross-reference tables from the one startxref names, following
// /Prev, and checks that each entry points at its object.
class XrefCheck {
 public:
  // Keeps references only, so the bytes and the problem list must outlive the check.
  XrefCheck(const QByteArray& pdf, QStringList& problems) : pdf_(pdf), problems_(problems) {}

  void run() {
    // An incremental update appends its own table and startxref, so the last one in the file
    // belongs to the newest table.
    const qsizetype at = pdf_.lastIndexOf("startxref");
    if (at < 0) return problem("no startxref");
    static const QRegularExpression tail(R"(^startxref[ \r\n]+(\d+)[ \r\n]+%%EOF[ \r\n]*$)");
    const auto m = tail.match(QString::fromLatin1(pdf_.mid(at)));
    if (!m.hasMatch()) return problem("the file does not end with startxref, an offset and %%EOF");
    qint64 offset = m.captured(1).toLongLong();
    std::set<qint64> tablesSeen;
    bool newest = true;
    while (offset >= 0) {
      // An offset met twice would keep the loop running for ever.
      if (!tablesSeen.insert(offset).second) return problem(QString("the /Prev chain loops back to offset %1").arg(offset));
      offset = readTable(offset, newest);
      newest = false;
    }
    // After a broken table the highest object number is not known for certain, so comparing it
    // with /Size would only add a misleading problem.
    if (unreadable_) return;
    if (maxObject_ < 0) return problem("the cross-reference table lists no object");
    // Object numbers start at 0, so a highest object of 5 calls for a /Size of 6.
    if (size_ != maxObject_ + 1)
      problem(QString("trailer /Size is %1, but the highest object is %2").arg(size_).arg(maxObject_));
  }

 private:
  void problem(const QString& text) { problems_ << text; }
  void unreadable(const QString& text) {
    problem(text);
    unreadable_ = true;
  }

  void skipSpace(qint64& pos) const {
    while (pos < pdf_.size() && isSpace(pdf_[pos])) ++pos;
  }

  // Reads one table at `offset`; returns the /Prev offset, or -1.
  qint64 readTable(qint64 offset, bool newest) {
    if (offset >= pdf_.size() || pdf_.mid(offset, 4) != "xref") {
      static const QRegularExpression objectHead(R"(^\d+\s+\d+\s+obj)");
      // An offset that leads to an object instead of a table is taken as a cross-reference stream,
      // which gets its own message.
      if (objectHead.match(QString::fromLatin1(pdf_.mid(offset, 32))).hasMatch())
        unreadable(QString("offset %1 holds a cross-reference stream, which this check does not read").arg(offset));
      else
        unreadable(QString("startxref or /Prev offset %1 does not point at \"xref\"").arg(offset));
      return -1;
    }
    qint64 pos = offset + 4;
    static const QRegularExpression sectionHead(R"(^(\d+) (\d+)[ ]?(\r\n|\r|\n))");
    // An entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, one letter and a
    // two-byte line end.
    static const QRegularExpression entryForm(R"(^(\d{10}) (\d{5}) ([nf])( \r| \n|\r\n)$)");
    for (;;) {
      skipSpace(pos);
      if (pdf_.mid(pos, 7) == "trailer") break;
      const auto head = sectionHead.match(QString::fromLatin1(pdf_.mid(pos, 48)));
      if (!head.hasMatch()) {
        unreadable(QString("unreadable cross-reference subsection at offset %1").arg(pos));
        return -1;
      }
      // Latin-1 turns each byte into one character, so the matched length is also the number of
      // bytes to move on.
      pos += head.capturedLength(0);
      const qint64 first = head.captured(1).toLongLong(), count = head.captured(2).toLongLong();
      // The fixed entry size lets the position advance by 20 even when the body skips an entry
      // with continue.
      for (qint64 k = 0; k < count; ++k, pos += 20) {
        const qint64 object = first + k;
        const auto entry = entryForm.match(QString::fromLatin1(pdf_.mid(pos, 20)));
        if (!entry.hasMatch()) {
          unreadable(QString("the entry of object %1 at offset %2 is not 20 bytes of \"nnnnnnnnnn ggggg n\" and an end of line")
                      .arg(object)
                      .arg(pos));
          return -1;
        }
        // Tables are read newest first, so the first entry seen for an object is the current one
        // and older offsets for it are ignored.
        if (!checked_.insert(object).second) continue;  // a newer table already gave this object
        maxObject_ = std::max(maxObject_, object);
        const qint64 where = entry.captured(1).toLongLong();
        const int generation = entry.captured(2).toInt();
        if (object == 0) {
          if (entry.captured(3) != "f" || generation != 65535) problem("object 0 is not free with generation 65535");
          continue;
        }
        // A free entry has no object in the file, so there is nothing to look up.
        if (entry.captured(3) == "n") checkObjectAt(object, generation, where);
      }
    }
    // The trailer dictionary: up to the next startxref.
    const qint64 end = pdf_.indexOf("startxref", pos);
    const QString trailer = QString::fromLatin1(pdf_.mid(pos, end < 0 ? 4096 : end - pos));
    // Only the newest trailer has to give /Size and /Root; older ones are read just for /Prev.
    if (newest) {
      static const QRegularExpression sizeEntry(R"(/Size\s+(\d+))");
      const auto size = sizeEntry.match(trailer);
      if (!size.hasMatch()) problem("the trailer has no /Size");
      else size_ = size.captured(1).toLongLong();
      if (!trailer.contains(QRegularExpression(R"(/Root\s+\d+\s+\d+\s+R)"))) problem("the trailer has no /Root");
    }
    static const QRegularExpression prevEntry(R"(/Prev\s+(\d+))");
    const auto prev = prevEntry.match(trailer);
    return prev.hasMatch() ? prev.captured(1).toLongLong() : -1;
  }

  // The header at the offset must carry the same object number and generation as the entry.
  // Otherwise the message shows the 16 bytes found there, with unprintable ones as dots.
  void checkObjectAt(qint64 object, int generation, qint64 where) {
    if (where <= 0 || where >= pdf_.size())
      return problem(QString("object %1 is at offset %2, outside the file").arg(object).arg(where));
    // The character after "obj" must be a space or a delimiter, so a longer word that merely
    // begins with obj does not pass.
    static const QRegularExpression objectHead(R"(^(\d+)[ \r\n]+(\d+)[ \r\n]+obj[\s<\[(/%])");
    const auto head = objectHead.match(QString::fromLatin1(pdf_.mid(where, 40)));
    if (!head.hasMatch() || head.captured(1).toLongLong() != object || head.captured(2).toInt() != generation) {
      QString found = QString::fromLatin1(pdf_.mid(where, 16)).replace(QRegularExpression("[^ -~]"), ".");
      problem(QString("object %1 %2 is listed at offset %3, which holds \"%4\"").arg(object).arg(generation).arg(where).arg(found));
    }
  }

  const QByteArray& pdf_;
  QStringList& problems_;
  std::set<qint64> checked_;
  qint64 maxObject_ = -1;
  qint64 size_ = -1;
  bool unreadable_ = false;  // a table could not be read to its end
};

}  // namespace

::testing::AssertionResult pdfStructureIsSound(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
  const QByteArray pdf = file.readAll();
  QStringList problems;
  if (!pdf.startsWith("%PDF-")) problems << "no %PDF- header";
  XrefCheck(pdf, problems).run();

  const ToolRun qpdf = runTool("qpdf", {"--check", path});
  if (!qpdf.ran) problems << "qpdf did not run (tools/setup installs it)";
  else if (qpdf.exitCode != 0)
    problems << QString("qpdf --check exits with %1:\n     %2").arg(qpdf.exitCode).arg(firstLines(qpdf.output));

  // The extracted text is discarded. Anything on standard error counts as a problem even when the
  // exit code is 0, because the tool can complain about a file and still finish.
  const ToolRun poppler = runTool("pdftotext", {path, "/dev/null"});
  if (!poppler.ran) problems << "pdftotext did not run";
  else if (poppler.exitCode != 0 || !poppler.errors.isEmpty())
    problems << QString("pdftotext exits with %1 and says:\n     %2").arg(poppler.exitCode).arg(firstLines(poppler.errors));

  if (problems.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path.toStdString() << " is not a sound PDF:\n - "
                                       << problems.join("\n - ").toStdString();
}

}  // namespace testing_support
