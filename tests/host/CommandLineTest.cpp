// The commands' tables: arguments parsed against a table, and the synopsis
// checked against the options it names.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/CommandLine.h"
#include "host/Usage.h"
#include "platform/Errors.h"

using namespace host;

namespace {

// A null second member means that the entry takes no value, as for the operand ARCHIVE and the
// switch --modeless. Otherwise it is the name shown for the value.
constexpr Option kOptions[] = {
    {"ARCHIVE", nullptr, "the archive"},
    {"--server", "S", "the database"},
    {"-e", "STATEMENT", "a statement"},
    {"--modeless", nullptr, "without waiting"},
};

Command command(const char* synopsis) { return Command{"try", "a command", synopsis, kOptions, "", nullptr}; }

const Command kCommand = command("ARCHIVE --server [-e]... [--modeless]");

}  // namespace

TEST(CommandLine, ReadsOptionsValuesSwitchesAndTheOperand) {
  const Arguments a = parseArguments(kCommand, {"--server", "x", "r.raf", "-e", "one", "--server", "--db", "-e", "two"});
  EXPECT_EQ(a.value("ARCHIVE").toStdString(), "r.raf");
  EXPECT_EQ(a.value("--server").toStdString(), "--db");  // a value may begin with a dash; the last one counts
  // Repeated options keep all their values in order for values(), while value() gives the last
  // one, as --server shows above.
  EXPECT_EQ(a.values("-e").join('|'), "one|two");
  EXPECT_FALSE(a.has("--modeless"));
  EXPECT_EQ(a.value("--modeless", "absent").toStdString(), "absent");
  EXPECT_FALSE(a.helpRequested());
  EXPECT_TRUE(parseArguments(kCommand, {"--modeless"}).has("--modeless"));
  // Reading an option the table lacks is a fault of the program, not of the user.
  EXPECT_THROW(a.value("--out"), std::logic_error);
}

TEST(CommandLine, HelpStopsTheReadingAndErrorsNameTheWord) {
  // Reading goes from left to right, so --unknown after -h is not looked at. The first case below
  // has the two the other way round and fails.
  EXPECT_TRUE(parseArguments(kCommand, {"-h", "--unknown"}).helpRequested());
  EXPECT_TRUE(parseArguments(kCommand, {"r.raf", "--help"}).helpRequested());
  // "--server=x" is taken as one unknown word, not split at the equals sign. A second operand is
  // also reported as an unknown option, since the table has room for one.
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"--unknown", "--help"}, "unknown option --unknown"},
      {{"--server=x"}, "unknown option --server=x"},
      {{"a.raf", "b.raf"}, "unknown option b.raf"},
      {{"-e", "x", "--server"}, "--server needs a value"},
      {{"-e"}, "-e needs a value"},
  };
  for (const auto& c : cases) {
    try {
      parseArguments(kCommand, c.args);
      // Reached only if nothing was thrown, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.message().toStdString(), c.message);
    }
  }
}

TEST(CommandLine, TheSynopsisNamesEveryOptionOnceWithItsValue) {
  // Words joined by "/" to show where they may break.
  EXPECT_EQ(synopsisWords(kCommand).join('/').toStdString(), "ARCHIVE/--server S/[-e STATEMENT].../[--modeless]");
  // The bar stays with the word before it, so a wrapped line does not begin with "|".
  EXPECT_EQ(synopsisWords(command("(ARCHIVE | --server) [-e]... [--modeless]")).join('/').toStdString(),
            "(ARCHIVE |/--server S)/[-e STATEMENT].../[--modeless]");
  // In turn: --modeless is left out, --out is not in the table, and --server is named twice.
  for (const char* faulty : {"ARCHIVE --server [-e]...", "ARCHIVE --server [-e]... [--modeless] --out",
                             "ARCHIVE --server [-e]... [--modeless] (--server)"}) {
    const Command c = command(faulty);
    EXPECT_THROW(synopsisWords(c), std::logic_error) << faulty;
  }
  // The prefix takes 9 columns and "--server S" 10, making 19. A space and "[--company C]" would
  // reach 33, past 30, so the line breaks and continues under column 9.
  EXPECT_EQ(wrapWords({"--server S", "[--company C]", "(--out FILE |", "--printer QUEUE)"}, "Usage: x ", 30).toStdString(),
            "Usage: x --server S\n"
            "         [--company C]\n"
            "         (--out FILE |\n"
            "         --printer QUEUE)\n");
}
