/*
 * Turns the tables of commands and settings into a roff manual page and refreshes a README's
 * synopsis blocks from the same command table. manualPage joins the title, the synopses, the
 * description, a section per command, the settings and a fixed tail, in that order. Help texts and
 * summaries pass through roff() on the way in, while the literal parts are already roff.
 * withReadmeSynopses works on plain text and throws when blocks and commands do not match one to
 * one.
 */
#include "host/ManualPage.h"

#include <QRegularExpression>
#include <QSet>

#include "host/Commands.h"
#include "host/Usage.h"
#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace host {
namespace {

// A fixed text, not a path looked up when the tool runs, so the page does not depend on the
// account that builds it. kFixedSections repeats it.
const char kUserFile[] = "~/.config/rastreio/settings.conf";

// Text as roff reads it: backslashes escaped, every dash of an option's
// name a minus sign (never a place to break the line), no line taken for a
// request.
QString roff(QString text) {
  // Backslashes go first: the later steps insert \- and \&, whose own backslashes must not be
  // escaped again.
  text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
  // The lookbehind skips a dash that follows a letter or digit, so meat-packing keeps its hyphen.
  // In --agrupar-por-produto the match starts at the first dash and takes the inner ones along.
  static const QRegularExpression optionName(QStringLiteral("(?<![A-Za-z0-9])-[-A-Za-z0-9]*"));
  // The search resumes behind the inserted text, because a dash after a backslash would match
  // again and the loop would not end. For --out at position 0, five characters become the seven of
  // \-\-out and from is 7.
  for (qsizetype from = 0;;) {
    const QRegularExpressionMatch m = optionName.match(text, from);
    if (!m.hasMatch()) break;
    const QString name = m.captured().replace(QLatin1Char('-'), QLatin1String("\\-"));
    text.replace(m.capturedStart(), m.capturedLength(), name);
    from = m.capturedStart() + name.size();
  }
  if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\''))) text.prepend(QLatin1String("\\&"));
  return text;
}

QString optionTag(const Option& o) {
  if (o.operand()) return QStringLiteral(".I %1\n").arg(roff(QString::fromLatin1(o.name)));
  if (!o.value) return QStringLiteral(".B %1\n").arg(roff(QString::fromLatin1(o.name)));
  // .BI sets its arguments in bold and italic by turns and joins them without a space, hence the
  // quoted space after the name: --seed S becomes .BI "\-\-seed " S.
  return QStringLiteral(".BI \"%1 \" %2\n").arg(roff(QString::fromLatin1(o.name)), roff(QString::fromLatin1(o.value)));
}

// The synopsis, each word unbreakable as in the usage.
QString synopsis(const Command& c) {
  QStringList words;
  // Spaces are escaped after roff(), which would otherwise turn the backslash of an unbreakable
  // space into \e.
  for (const QString& word : synopsisWords(c)) words << roff(word).replace(QLatin1Char(' '), QLatin1String("\\ "));
  return QStringLiteral(".SY \"rastreio %1\"\n%2\n.YS\n").arg(QLatin1String(c.name), words.join(' '));
}

QString sentence(const char* phrase) {
  QString text = roff(QString::fromUtf8(phrase));
  // Summaries are stored in lower case without a full stop: "build the embedded demo database"
  // becomes "Build the embedded demo database."
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text + QLatin1Char('.');
}

QString section(const Command& c) {
  QString text = QStringLiteral(".SS \"rastreio %1\"\n%2\n").arg(QLatin1String(c.name), sentence(c.summary));
  // .TP takes the next line as the tag and the text after it as the indented body, so optionTag
  // must return exactly one line, ending in a line break.
  for (const Option& o : c.options) text += QStringLiteral(".TP\n") + optionTag(o) + roff(QString::fromUtf8(o.help)) + QLatin1Char('\n');
  const QString notes = notesText(c, QString::fromLatin1(kUserFile));
  if (!notes.isEmpty()) text += QStringLiteral(".PP\n") + roff(notes) + QLatin1Char('\n');
  return text;
}

QString settings() {
  QString text = QStringLiteral(
      ".SH SETTINGS\n"
      "Each setting is read from the environment variable of its name, else from the user's settings file, else "
      "from the system-wide settings files (see \\fBFILES\\fR): lines of \\fINAME\\fR=\\fIvalue\\fR. "
      "A command's option goes before them all.\n"
      ".PP\n"
      "Passwords are never taken from a file that others can read: one in a system-wide file, or in a user's file "
      "whose mode lets group or others read it, is refused with an error naming the file and the setting. No "
      "password is ever printed, logged or put into an error message.\n");
  for (const platform::SettingInfo& s : platform::kSettings)
    text += QStringLiteral(".TP\n.B %1\n%2%3\n")
                .arg(QLatin1String(s.name), roff(QString::fromUtf8(s.help)),
                     s.secret ? QStringLiteral(" (a password)") : QString());
  return text;
}

// These texts join the page without roff(), so dashes and backslashes need their roff form here.
// They are read as Latin-1: keep them ASCII.
const char kFixedSections[] =
    ".SH FILES\n"
    ".TP\n"
    ".I $XDG_CONFIG_HOME/rastreio/settings.conf\n"
    "The user's settings (\\fI~/.config/rastreio/settings.conf\\fR when \\fBXDG_CONFIG_HOME\\fR is unset), "
    "readable only by the user (mode 0600).\n"
    ".TP\n"
    ".I /etc/xdg/rastreio/settings.conf\n"
    "The system-wide settings of every user, such as the server and the company; passwords are refused there. "
    "With \\fBXDG_CONFIG_DIRS\\fR set, \\fIrastreio/settings.conf\\fR in each of its folders, the first one "
    "the most important.\n"
    ".TP\n"
    ".I libRastreabilidadeDesossa.so\n"
    "The module's shared library, installed in the private folder \\fIrastreio\\fR of the library folder beside "
    "the program's folder.\n"
    ".SH ENVIRONMENT\n"
    ".TP\n"
    ".B RASTREIO_MODULE\n"
    "The module's shared library to load instead of the installed one.\n"
    ".TP\n"
    ".B XDG_CONFIG_HOME\n"
    "The folder of the user's settings file.\n"
    ".TP\n"
    ".B XDG_CONFIG_DIRS\n"
    "The folders of the system-wide settings files.\n"
    ".SH \"EXIT STATUS\"\n"
    ".TP\n"
    ".B 0\n"
    "The command did its work (a recall trace that finds nothing still writes its file).\n"
    ".TP\n"
    ".B 1\n"
    "It failed: a filter refused by the module's checks, a database, printer or file error. The message goes to "
    "standard error.\n"
    ".TP\n"
    ".B 2\n"
    "Bad usage: an unknown command or option, an option without its value, a missing or malformed option.\n";

}  // namespace

QString manualPage(const QString& version) {
  QString page = QStringLiteral(
                     ".TH RASTREIO 1 \"\" \"rastreio %1\" \"User Commands\"\n"
                     ".nh\n"
                     ".SH NAME\n"
                     "rastreio \\- host program of the deboning traceability report module\n"
                     ".SH SYNOPSIS\n")
                     .arg(version);
  // The commands are walked twice, since the synopses stand together near the top and the detailed
  // sections follow the description.
  for (const Command* c : commands()) page += synopsis(*c);
  page += QStringLiteral(
      ".SY rastreio\n"
      "\\-\\-help | \\-\\-version\n"
      ".YS\n"
      ".SH DESCRIPTION\n"
      "\\fBrastreio\\fR loads the report module \"Rastreabilidade Desossa\" of the meat-packing plants' ERP suite "
      "as the suite's main program does, with the dynamic loader, hands it the connection and opens its report "
      "window, or runs its report straight to a file or a print queue. It also carries the support tools for the "
      "suite's database: a demo database, statements in a module session, and the conversion of report archives. "
      "Every command takes \\fB\\-\\-help\\fR.\n"
      ".SH COMMANDS\n");
  for (const Command* c : commands()) page += section(*c);
  return page + settings() + QLatin1String(kFixedSections);
}

QString withReadmeSynopses(const QString& readme) {
  // The lazy .*? stops at the nearest end marker; a greedy one would swallow everything up to the
  // last block. The option lets the dot cross line breaks.
  static const QRegularExpression block(QStringLiteral("<!-- synopsis ([a-z-]+) -->\\n.*?<!-- end synopsis -->"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QString text;
  QSet<QString> done;
  // Position in readme just behind the last replaced block. Match offsets refer to readme, which
  // stays unchanged while text grows separately.
  qsizetype copied = 0;
  for (auto it = block.globalMatch(readme); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name = m.captured(1);
    const Command* command = findCommand(name);
    if (!command) throw platform::Error(QStringLiteral("the README has a synopsis of %1, which is no command").arg(name));
    if (done.contains(name)) throw platform::Error(QStringLiteral("the README has two synopses of %1").arg(name));
    done.insert(name);
    text += readme.mid(copied, m.capturedStart() - copied);
    // The markers are written back, so the result can be processed again. The blank line and the
    // four-space indent make the synopsis a Markdown code block.
    text += QStringLiteral("<!-- synopsis %1 -->\n\n").arg(name) +
            wrapWords(synopsisWords(*command), QStringLiteral("    rastreio %1 ").arg(name), 80) +
            QStringLiteral("\n<!-- end synopsis -->");
    copied = m.capturedEnd();
  }
  // The loop above sees just the blocks that exist, so a command without one is found here. A
  // newly added command therefore fails until the README has its markers.
  for (const Command* c : commands())
    if (!done.contains(QLatin1String(c->name)))
      throw platform::Error(QStringLiteral("the README has no synopsis of %1: add the lines \"<!-- synopsis %1 -->\" "
                                           "and \"<!-- end synopsis -->\" where it belongs")
                                .arg(c->name));
  return text + readme.mid(copied);
}

}  // namespace host
