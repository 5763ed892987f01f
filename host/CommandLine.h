#pragma once
// Reads a subcommand's options, each option's value following it:
//
//   for (CommandLine line(args); !line.atEnd();) {
//     const QString option = line.next();
//     if (option == "--server") server = line.value();
//     else line.unknownOption();
//   }
//
// Problems throw platform::Error with a message for the user.
#include <QStringList>

#include "platform/Errors.h"

namespace host {

class CommandLine {
 public:
  explicit CommandLine(const QStringList& args) : args_(args) {}

  bool atEnd() const { return index_ >= args_.size(); }
  // The next option.
  QString next() { return option_ = args_.at(index_++); }
  // The value of the option just read.
  QString value() {
    if (atEnd()) throw platform::Error(QStringLiteral("%1 needs a value").arg(option_));
    return args_.at(index_++);
  }
  [[noreturn]] void unknownOption() const {
    throw platform::Error(QStringLiteral("unknown option %1").arg(option_));
  }

 private:
  QStringList args_;
  int index_ = 0;
  QString option_;
};

}  // namespace host
