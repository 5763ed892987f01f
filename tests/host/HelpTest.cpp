// The help of every command and the manual page, both made from the
// commands' tables, list the same commands and options; every command
// refuses an unknown option and an option without its value with exit
// status 2.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "tests/support/ProcessRun.h"

using testing_support::ProcessRun;

namespace {

ProcessRun rastreio(const QStringList& args) { return testing_support::runProcess(RASTREIO_PROGRAM, args); }

// Options as "NAME VALUE" (or "NAME" for a switch or an operand), in order.
using Options = QStringList;

std::string joined(const QStringList& list) { return list.join(", ").toStdString(); }

// The commands that `rastreio --help` lists, but help and version.
QStringList listedCommands() {
  QStringList names;
  // MultilineOption lets ^ match at the start of each line. A line such as "  export  ..." yields
  // "export".
  static const QRegularExpression line(QStringLiteral("^  ([a-z-]+) "), QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(rastreio({"--help"}).out); it.hasNext();) names << it.next().captured(1);
  names.removeAll("help");
  names.removeAll("version");
  return names;
}

Options helpOptions(const QString& command) {
  const ProcessRun r = rastreio({command, "--help"});
  EXPECT_EQ(r.exitCode, 0) << command.toStdString();
  EXPECT_TRUE(r.out.startsWith("Usage: rastreio " + command + " ")) << r.out.toStdString();
  Options options;
  // A name starts with a dash or a capital. One space leads to its value and two or more to the
  // description, so "  --out FILE  the file" gives "--out FILE", and "  --modeless  without
  // waiting" gives "--modeless" alone.
  static const QRegularExpression line(QStringLiteral("^  ([-A-Z]\\S*)(?: (\\S+))?(?: {2,}|$)"),
                                       QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(r.out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    options << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + ' ' + m.captured(2));
  }
  return options;
}

// Each command's section of the manual page: its options' tags after .TP.
QMap<QString, Options> manualOptions() {
  QFile file(MANUAL_PAGE);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << MANUAL_PAGE;
  // The manual's source writes a hyphen as "\-". It is turned back so that the names compare equal
  // to those in the help.
  const QStringList lines = QString::fromUtf8(file.readAll()).replace("\\-", "-").split('\n');
  QMap<QString, Options> sections;
  QString current;
  static const QRegularExpression section(QStringLiteral("^\\.SS \"rastreio (\\S+)\"$"));
  // Three forms are accepted: .BI "--out " FILE becomes "--out FILE", while .B --modeless and .I
  // ARCHIVE give the bare word.
  static const QRegularExpression tag(QStringLiteral("^\\.(?:BI \"(\\S+) \" (\\S+)|B (\\S+)|I (\\S+))$"));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // A new main section ends the current command, so .TP entries that follow it are not counted
    // as that command's options.
    if (lines[i].startsWith(".SH")) current.clear();
    if (const QRegularExpressionMatch m = section.match(lines[i]); m.hasMatch()) {
      current = m.captured(1);
      // Indexing alone inserts an empty list, so a command whose section has no options still
      // appears among the keys.
      sections[current];
    } else if (!current.isEmpty() && lines[i] == ".TP" && i + 1 < lines.size()) {
      const QRegularExpressionMatch t = tag.match(lines[i + 1]);
      EXPECT_TRUE(t.hasMatch()) << lines[i + 1].toStdString();
      // Without a value just one of groups 3 and 4 has matched. The other is empty, so joining
      // them gives the name.
      sections[current] << (t.capturedLength(1) ? t.captured(1) + ' ' + t.captured(2)
                                                : t.captured(3) + t.captured(4));
    }
  }
  return sections;
}

}  // namespace

TEST(Help, EveryCommandsHelpAndTheManualPageListTheSameOptions) {
  const QStringList commands = listedCommands();
  const QMap<QString, Options> manual = manualOptions();
  // Without this floor, a listing that the pattern failed to read would leave the loop below with
  // nothing to check.
  ASSERT_GE(commands.size(), 6);
  QStringList sorted = commands;
  sorted.sort();
  // QMap returns its keys in ascending order, which is why the commands are sorted first. The
  // order in the program's listing is not compared.
  EXPECT_EQ(joined(manual.keys()), joined(sorted));
  for (const QString& command : commands) {
    SCOPED_TRACE(command.toStdString());
    const Options help = helpOptions(command);
    EXPECT_FALSE(help.isEmpty());
    EXPECT_EQ(joined(help), joined(manual.value(command)));
  }
}

TEST(Help, UnknownOptionsAndMissingValuesExitWithStatus2) {
  for (const QString& command : listedCommands()) {
    SCOPED_TRACE(command.toStdString());
    ProcessRun r = rastreio({command, "--frobnicate"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.toStdString(), ("rastreio " + command + ": unknown option --frobnicate\n").toStdString());
    EXPECT_TRUE(r.out.isEmpty());
    for (const QString& option : helpOptions(command)) {
      const QStringList parts = option.split(' ');
      // Switches and operands have a single part and take no value, so they cannot lack one.
      if (parts.size() < 2) continue;
      // The option stands last, with no word after it to take as its value. The message must name
      // it even though the command's other options are absent.
      r = rastreio({command, parts[0]});
      EXPECT_EQ(r.exitCode, 2) << option.toStdString();
      EXPECT_EQ(r.err.toStdString(), ("rastreio " + command + ": " + parts[0] + " needs a value\n").toStdString());
    }
  }
}
