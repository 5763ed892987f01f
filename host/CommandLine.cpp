/*
 * Turns the words after a command's name into values kept under each option's table name, then
 * runs the command on them. runCommand calls parseArguments and turns its errors into exit status
 * 2; the command's own code reads the values through Arguments, where each lookup passes through
 * known(), so a name the table lacks throws instead of reading as not given.
 */
#include "host/CommandLine.h"

#include <cstdio>
#include <stdexcept>

#include "host/Usage.h"
#include "platform/Errors.h"

namespace host {
namespace {

const Option* operandOf(const Command& command) {
  for (const Option& o : command.options)
    if (o.operand()) return &o;
  return nullptr;
}

}  // namespace

const Option* Command::option(const QString& name) const {
  for (const Option& o : options)
    if (name == QLatin1String(o.name)) return &o;
  return nullptr;
}

const Option& Arguments::known(const char* option) const {
  const Option* o = command_->option(QLatin1String(option));
  if (!o) throw std::logic_error(std::string("rastreio ") + command_->name + " has no option " + option);
  return *o;
}

bool Arguments::has(const char* option) const { return values_.contains(QLatin1String(known(option).name)); }

QString Arguments::value(const char* option, const QString& absent) const {
  const QStringList given = values(option);
  return given.isEmpty() ? absent : given.last();
}

QStringList Arguments::values(const char* option) const { return values_.value(QLatin1String(known(option).name)); }

Arguments parseArguments(const Command& command, const QStringList& args) {
  Arguments parsed(command);
  const Option* operand = operandOf(command);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& word = args.at(i);
    if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
      parsed.help_ = true;
      break;
    }
    // With an operand ARCHIVE, the first bare word becomes its value; a second one finds no option
    // and is refused as unknown.
    const Option* option = nullptr;
    if (word.startsWith(QLatin1Char('-'))) option = command.option(word);
    else if (operand && !parsed.values_.contains(QLatin1String(operand->name))) option = operand;
    if (!option) throw platform::Error(QStringLiteral("unknown option %1").arg(word));
    QStringList& values = parsed.values_[QLatin1String(option->name)];
    if (option->operand()) {
      values << word;
    } else if (option->value) {
      // The next word is the value even when it begins with '-'.
      if (++i >= args.size()) throw platform::Error(QStringLiteral("%1 needs a value").arg(word));
      values << args.at(i);
    } else {
      // An empty entry marks the switch as given, so has() finds its key.
      values << QString();
    }
  }
  return parsed;
}

int runCommand(const Command& command, const QStringList& args) {
  // Declared before the try so that command.run stays outside it: what it throws is not reported
  // as a parse error.
  Arguments parsed(command);
  try {
    parsed = parseArguments(command, args);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio %s: %s\n", command.name, e.what());
    return 2;
  }
  if (parsed.helpRequested()) {
    std::fputs(usageText(command).toLocal8Bit().constData(), stdout);
    return 0;
  }
  return command.run(parsed);
}

}  // namespace host
