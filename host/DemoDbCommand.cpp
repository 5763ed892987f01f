// rastreio demo-db: builds an embedded suite database with demo data. The
// account and the passwords come from the settings (environment variables,
// else the user's settings file); missing ones are made up at random and
// written to the settings file, which only the user can read. No password is
// ever printed.
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <cstdio>

#include "host/DemoData.h"
#include "host/Commands.h"
#include "platform/Errors.h"
#include "platform/UserSettings.h"

namespace host {
namespace {

// The defaults in these help texts, 20000 and 1, repeat the initialisers of DemoOptions, which run
// leaves alone when an option is absent; change both together.
constexpr Option kOptions[] = {
    {"--out", "FILE", "the database file to build (an existing one is replaced)"},
    {"--weighings", "N", "deboning weighings to generate (default 20000)"},
    {"--seed", "S", "seed of the generator (default 1); the same seed gives the same data"},
};

// Each character is drawn from the operating system's random source, so a generated password does
// not depend on --seed. bounded(n) gives 0 to n - 1, which keeps the index off the terminating
// zero.
QString randomText(const char* alphabet, int length) {
  const int n = static_cast<int>(qstrlen(alphabet));
  QString s;
  for (int i = 0; i < length; ++i) s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(n)]);
  return s;
}

// The role password stands unquoted in the role statement.
bool identifierSafe(const QString& s) {
  if (s.isEmpty() || s.size() > 30) return false;
  // isLetterOrNumber accepts letters of any script, so the bound of 128 narrows it to ASCII: 'é'
  // has code 233 and is refused.
  for (QChar c : s)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

std::int64_t parseCount(const QString& text, const char* option) {
  bool ok = false;
  // ok becomes false for empty text, for 12x and for a number beyond 64 bits; -5 parses and is
  // turned away by the sign test, while 0 passes.
  const qlonglong v = text.toLongLong(&ok);
  if (!ok || v < 0) throw platform::Error(QStringLiteral("%1 needs a whole number, not '%2'").arg(option, text));
  return v;
}

int run(const Arguments& args) {
  const QString out = args.value("--out");
  host::DemoOptions options;
  // Bad options end here with status 2, before a setting is read or a file built; failures in the
  // second block give status 1.
  try {
    if (args.has("--weighings")) options.weighings = parseCount(args.value("--weighings"), "--weighings");
    if (args.has("--seed")) options.seed = static_cast<std::uint64_t>(parseCount(args.value("--seed"), "--seed"));
    if (out.isEmpty()) throw platform::Error("--out is required");
    if (QFileInfo(out).isDir()) throw platform::Error(QStringLiteral("%1 is a folder").arg(out));
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "rastreio demo-db: %s\n", e.what());
    return 2;
  }

  try {
    QMap<QString, QString> generated;
    // An empty setting counts as missing. The made value is computed even when the setting exists,
    // but it enters generated just when it is used, so existing settings are not written back.
    auto setting = [&](const char* name, const QString& made) {
      std::optional<QString> v = platform::readSetting(name);
      if (v && !v->isEmpty()) return *v;
      generated.insert(name, made);
      return made;
    };
    options.server.user = setting(platform::kSettingUser, "KALMO");
    options.server.password = setting(platform::kSettingPassword, randomText("abcdefghijklmnopqrstuvwxyz0123456789", 16));
    // 29 characters stay within the limit of 30 in identifierSafe.
    options.server.rolePassword = setting(platform::kSettingRolePassword, randomText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 29));
    options.server.grantedCompanies = {1, 2};
    // Both checks precede the build, so a refused value leaves the database and the settings file
    // as they were.
    if (!identifierSafe(options.server.rolePassword))
      throw platform::Error(QStringLiteral("The setting %1 must be 1 to 30 letters, digits, '_', '$' or '#'").arg(platform::kSettingRolePassword));
    if (!identifierSafe(options.server.user))
      throw platform::Error(QStringLiteral("The setting %1 must be 1 to 30 letters, digits, '_', '$' or '#'").arg(platform::kSettingUser));

    const host::DemoStatistics stats = host::generateDemoDatabase(out, options);
    // Generated values are stored after the build has succeeded: when it throws, the settings file
    // stays untouched.
    if (!generated.isEmpty()) platform::writeUserSettings(generated);
    std::printf("Built %s: %lld weighings, %lld animals, %lld production tables, %lld boxes in %.1f s\n",
                qPrintable(QFileInfo(out).absoluteFilePath()), static_cast<long long>(stats.weighings),
                static_cast<long long>(stats.animals), static_cast<long long>(stats.productionTables),
                static_cast<long long>(stats.boxes), stats.seconds);
    std::printf("Account %s; its passwords are in %s\n", qPrintable(options.server.user.toUpper()),
                qPrintable(generated.isEmpty() ? QStringLiteral("your environment or settings file")
                                               : platform::userSettingsPath()));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rastreio demo-db: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// The option names stand in this synopsis, in kOptions and in the lookups of run; a renamed option
// has to change in all three.
const Command kDemoDbCommand{
    "demo-db",
    "build the embedded demo database",
    "--out [--weighings] [--seed]",
    kOptions,
    "The account is RASTREIO_USER / RASTREIO_PASSWORD and the role password RASTREIO_ROLE_PASSWORD (environment, "
    "else {settings}); missing ones are generated and stored in that file.",
    run,
};

}  // namespace host
