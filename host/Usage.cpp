/*
 * Builds a command's help text from its option table. usageText joins the synopsis, one entry per
 * option and the notes, and leaves all line breaking to wrapWords. synopsisWords also checks the
 * synopsis against the table, so a mismatch throws instead of printing wrong help.
 */
#include "host/Usage.h"

#include <QHash>
#include <stdexcept>

#include "platform/UserSettings.h"

namespace host {
namespace {

constexpr int kWidth = 79;
constexpr char kAccountNote[] =
    "The account comes from RASTREIO_USER / RASTREIO_PASSWORD or the settings file {settings}; it is never taken "
    "from the command line.";
// Options longer than this put their help on the next line.
constexpr int kOptionColumn = 20;

QString optionWithValue(const Option& o) {
  return o.value ? QLatin1String(o.name) + QLatin1Char(' ') + QLatin1String(o.value) : QString::fromLatin1(o.name);
}

// Help text starts after 24 characters: 2 of margin, up to 20 of option and 2 of gap. "
// --sequencia N" has 15 characters and is padded to 24, while "  --periodo-abate
// DD/MM/YYYY:DD/MM/YYYY" has 39, over the limit of 22, so its help starts on the next line.
QString indentedHelp(const Option& o) {
  const QString entry = QStringLiteral("  ") + optionWithValue(o);
  const QString indent(kOptionColumn + 4, QLatin1Char(' '));
  const QStringList words = QString::fromUtf8(o.help).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (entry.size() > kOptionColumn + 2) return entry + QLatin1Char('\n') + wrapWords(words, indent, kWidth);
  return wrapWords(words, entry.leftJustified(kOptionColumn + 4), kWidth);
}

}  // namespace

QStringList synopsisWords(const Command& command) {
  const auto fault = [&](const QString& what) {
    return std::logic_error(QStringLiteral("rastreio %1: the synopsis %2").arg(command.name, what).toStdString());
  };
  QHash<QString, int> seen;
  QStringList words;
  for (QString word : QString::fromLatin1(command.synopsis).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // A bar stays with the alternative before it, so no line begins with one.
    if (word == QLatin1String("|") && !words.isEmpty()) {
      words.last() += QLatin1String(" |");
      continue;
    }
    // first and last bound the name inside its brackets and dots. For "[--format]" they are 1 and
    // 9, so the value name inserted at last lands before the closing bracket.
    qsizetype first = 0, last = word.size();
    while (first < last && (word[first] == '[' || word[first] == '(')) ++first;
    while (last > first && (word[last - 1] == ']' || word[last - 1] == ')' || word[last - 1] == '.')) --last;
    const QString name = word.mid(first, last - first);
    const Option* option = command.option(name);
    if (!option) throw fault(QStringLiteral("names %1, which is no option of the command").arg(name));
    if (++seen[name] > 1) throw fault(QStringLiteral("names %1 twice").arg(name));
    if (option->value) word.insert(last, QLatin1Char(' ') + QLatin1String(option->value));
    words << word;
  }
  // The loop above rejects unknown and repeated names; this one finds options the synopsis never
  // mentioned.
  for (const Option& o : command.options)
    if (!seen.contains(QLatin1String(o.name))) throw fault(QStringLiteral("leaves out %1").arg(o.name));
  return words;
}

QString wrapWords(const QStringList& words, const QString& lead, int width) {
  const QString indent(lead.size(), QLatin1Char(' '));
  QString text, line = lead;
  bool lineEmpty = true;
  for (const QString& word : words) {
    // The 1 is the joining space: at width 79, a line of 70 characters still takes a word of 8 but
    // not one of 9. A word too long for any line is not split and runs past the width.
    if (!lineEmpty && line.size() + 1 + word.size() > width) {
      text += line + QLatin1Char('\n');
      line = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) line += QLatin1Char(' ');
    line += word;
    lineEmpty = false;
  }
  return text + line + QLatin1Char('\n');
}

QString notesText(const Command& command, const QString& settingsFile) {
  // The order matters: the account sentence itself contains {settings}, which the second
  // replacement then fills in.
  return QString::fromUtf8(command.notes)
      .replace(QLatin1String("{account}"), QLatin1String(kAccountNote))
      .replace(QLatin1String("{settings}"), settingsFile);
}

QString usageText(const Command& command) {
  QString text = wrapWords(synopsisWords(command), QStringLiteral("Usage: rastreio %1 ").arg(command.name), kWidth);
  for (const Option& o : command.options) text += indentedHelp(o);
  const QString notes = notesText(command, platform::userSettingsPath());
  if (!notes.isEmpty()) text += QLatin1Char('\n') + wrapWords(notes.split(QLatin1Char(' '), Qt::SkipEmptyParts), QString(), kWidth);
  return text;
}

}  // namespace host
