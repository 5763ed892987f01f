// rastreio open from a launcher without a terminal: with --error-box a
// failure reaches the user in an error box as well as on standard error.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "host/Commands.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/RecordingUi.h"

using testing_support::EnvironmentScope;
using testing_support::RecordingUi;

TEST(OpenCommand, AFailureIsShownInAnErrorBoxOnlyOnRequest) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  EnvironmentScope env{{"XDG_CONFIG_HOME", home.path().toUtf8().constData()},
                       {"RASTREIO_SERVER", nullptr},
                       {"RASTREIO_USER", "operador"},
                       {"RASTREIO_PASSWORD", "segredo"}};
  const QString missingLibrary = home.filePath("no-such-module.so");
  const struct {
    QStringList args;
    int status;
    const char* shown;  // part of the box's text; null: no box
  } cases[] = {
      {{"--error-box"}, 2, "--server is required (or the setting RASTREIO_SERVER)"},
      {{"--error-box", "--server", home.filePath("x.db"), "--library", missingLibrary}, 1, "no-such-module.so"},
      {{"--server", home.filePath("x.db"), "--library", missingLibrary}, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    RecordingUi ui;
    EXPECT_EQ(host::runCommand(host::kOpenCommand, c.args), c.status);
    if (!c.shown) {
      EXPECT_TRUE(ui.messages.empty());
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.startsWith("rastreio open: ")) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains(c.shown)) << ui.messages[0].text.toStdString();
    EXPECT_FALSE(ui.messages[0].text.contains("segredo"));
  }
}
