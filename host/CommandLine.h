#pragma once
// The host's commands as data. Each command is one table: its name, a
// one-line summary, its synopsis, its options with their value names and
// help, and a paragraph of notes. The argument parser, the usage text of
// `rastreio CMD --help`, the manual page and the README's synopses are all
// made from these tables (see Usage.h and ManualPage.h), so adding an option
// or a command is a change in one place and the texts cannot drift apart.
//
// A command's synopsis names its options in the order and grouping its usage
// shows, without their values, which come from the options:
//
//   "--server [--company] --linha (--out [--format] | --printer)"
//
// prints as "--server S [--company C] --linha N (--out FILE [...] | ...)".
// Every option appears in the synopsis exactly once; an operand (an option
// whose name does not begin with '-', such as ARCHIVE) stands in it as is.
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

namespace host {

struct Option {
  const char* name;   // "--server", "-e", or an operand's name ("ARCHIVE")
  const char* value;  // the value's name in the usage ("S"); nullptr for a switch
  const char* help;   // what it is, as a phrase without a final full stop

  constexpr bool operand() const { return name[0] != '-'; }
};

class Arguments;

struct Command {
  const char* name;      // "export"
  const char* summary;   // one line, for `rastreio --help` and the manual page
  const char* synopsis;  // see above
  std::span<const Option> options;
  // A paragraph after the options; "{settings}" stands for the user's
  // settings file, "{account}" for where the account comes from.
  const char* notes;
  // Runs the command on its parsed arguments and returns the exit status.
  int (*run)(const Arguments&);

  // The option of that name, or null.
  const Option* option(const QString& name) const;
};

// A command's arguments as parsed against its table. Every option's values
// are kept in the order given; reading an option by a name the table lacks
// is a programming error (std::logic_error).
class Arguments {
 public:
  explicit Arguments(const Command& command) : command_(&command) {}

  bool has(const char* option) const;
  // The last value given, or `absent` when the option is not given.
  QString value(const char* option, const QString& absent = QString()) const;
  // Every value given, in order.
  QStringList values(const char* option) const;

  bool helpRequested() const { return help_; }

 private:
  friend Arguments parseArguments(const Command& command, const QStringList& args);
  const Option& known(const char* option) const;

  const Command* command_;
  QHash<QString, QStringList> values_;
  bool help_ = false;
};

// Reads the arguments that follow the command's name: each option's value
// follows it; a word that does not begin with '-' is the command's operand
// when it has one not yet given. --help or -h stops the reading and asks for
// the usage. Throws platform::Error "unknown option X" or "X needs a value".
Arguments parseArguments(const Command& command, const QStringList& args);

// Parses the arguments and runs the command: a parse error is printed as
// "rastreio CMD: message" with exit status 2; --help prints the usage.
int runCommand(const Command& command, const QStringList& args);

}  // namespace host
