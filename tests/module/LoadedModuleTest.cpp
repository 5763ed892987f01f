// The real module loaded with the dynamic loader, called in the host's order.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/module/DemoDatabase.h"

using namespace testing_support;

namespace {

// The probe variant of the module, loaded for one test and unloaded after.
class LoadedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestSettings();
    database_ = demoDatabase();
    handle_ = dlopen(PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    DBSyncXE = sym<void (*)(std::int32_t, std::int32_t, const char*)>("DBSyncXE");
    SetEmpresa = sym<void (*)(double)>("SetEmpresa");
    LibExit = sym<void (*)()>("LibExit");
    lastError_ = sym<std::int32_t (*)(char*, std::int32_t)>("RastreioUltimoErro");
    query_ = sym<std::int32_t (*)(const char*, char*, std::int32_t)>("RastreioSondaConsulta");
    Reconnect = sym<std::int32_t (*)()>("RastreioSondaReconecta");
    Connected = sym<std::int32_t (*)()>("RastreioSondaConectado");
    objects_ = sym<std::int32_t (*)(char*, std::int32_t)>("RastreioSondaObjetos");
    WatchDestruction = sym<void (*)()>("RastreioSondaVigiaDestruicao");
    destructions_ = sym<std::int32_t (*)(char*, std::int32_t)>("RastreioSondaDestruicoes");
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }
  template <typename F>
  F sym(const char* name) {
    void* s = dlsym(handle_, name);
    EXPECT_NE(s, nullptr) << name;
    return reinterpret_cast<F>(s);
  }
  QString lastError() {
    char buffer[2048];
    std::int32_t n = lastError_(buffer, sizeof buffer);
    return n == 0 ? QString() : QString::fromUtf8(buffer);
  }
  QString ask(const char* sql) {
    char buffer[2048];
    std::int32_t n = query_(sql, buffer, sizeof buffer);
    EXPECT_GE(n, 0) << buffer;
    return QString::fromUtf8(buffer);
  }
  // The error of a query in the module's session (empty when it succeeds).
  QString queryError(const char* sql) {
    char buffer[2048];
    return query_(sql, buffer, sizeof buffer) < 0 ? QString::fromUtf8(buffer) : QString();
  }
  QString objects() { return probeText(objects_); }
  QString destructions() { return probeText(destructions_); }
  static QString probeText(std::int32_t (*probe)(char*, std::int32_t)) {
    char buffer[2048];
    probe(buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
  }
  QByteArray connectionText(const QString& company, const QString& password = kTestPassword) {
    return ("SERVER NAME=" + database_ + "\r\nUSER NAME=" + kTestUser + "\r\nPASSWORD=" + password +
            "\r\nDEFAULT COMPANY=" + company + "\r\n").toUtf8();
  }

  void (*DBSyncXE)(std::int32_t, std::int32_t, const char*) = nullptr;
  void (*SetEmpresa)(double) = nullptr;
  void (*LibExit)() = nullptr;
  std::int32_t (*Reconnect)() = nullptr;
  std::int32_t (*Connected)() = nullptr;
  void (*WatchDestruction)() = nullptr;

 private:
  std::int32_t (*objects_)(char*, std::int32_t) = nullptr;
  std::int32_t (*destructions_)(char*, std::int32_t) = nullptr;
  void* handle_ = nullptr;
  QString database_;
  std::int32_t (*lastError_)(char*, std::int32_t) = nullptr;
  std::int32_t (*query_)(const char*, char*, std::int32_t) = nullptr;
};

const char kCompany[] = "SELECT KALMO.PKG_KALMO.GET_EMPRESA FROM DUAL";

}  // namespace

TEST_F(LoadedModule, HostOrderSetsTheSessionCompany) {
  DBSyncXE(0, 0, connectionText("3").constData());
  ASSERT_EQ(lastError(), QString());
  EXPECT_EQ(Connected(), 1);
  EXPECT_EQ(ask(kCompany), QString("3"));
  EXPECT_EQ(ask("SELECT USER FROM DUAL"), QString(kTestUser).toUpper());

  SetEmpresa(7);
  EXPECT_EQ(lastError(), QString());
  EXPECT_EQ(ask(kCompany), QString("7"));

  // A reconnect sets the company of the connection text again, not 7.
  ASSERT_EQ(Reconnect(), 0);
  EXPECT_EQ(ask(kCompany), QString("3"));

  LibExit();
  EXPECT_EQ(lastError(), QString());
}

TEST_F(LoadedModule, SearchDialogsLiveFromLoadToLibExit) {
  // Made at load, after the session module, owned by the module's
  // application object, their queries on the session's connection.
  EXPECT_EQ(objects(), QString("Global_Library,F_PesquisaGlobal7,F_PesquisaGlobal7Report;"
                               "F_PesquisaGlobal7=1;F_PesquisaGlobal7Report=1"));
  DBSyncXE(0, 0, connectionText("3").constData());
  ASSERT_EQ(lastError(), QString());
  // LibExit destroys them first, then the session module, each reference
  // cleared before its object goes.
  WatchDestruction();
  LibExit();
  EXPECT_EQ(lastError(), QString());
  EXPECT_EQ(destructions(), QString("F_PesquisaGlobal7:F_PesquisaGlobal7Report,Global_Library;"
                                    "F_PesquisaGlobal7Report:Global_Library;Global_Library:;"));
  EXPECT_EQ(objects(), QString(";F_PesquisaGlobal7=0;F_PesquisaGlobal7Report=0"));
}

TEST_F(LoadedModule, CompanyThatIsNotANumberIsZero) {
  DBSyncXE(0, 0, connectionText("abc").constData());
  ASSERT_EQ(lastError(), QString());
  EXPECT_EQ(ask(kCompany), QString("0"));
  LibExit();
}

TEST_F(LoadedModule, BadConnectionsFailTheCallWithoutHarm) {
  struct Case { const char* name; QByteArray text; QString role; } cases[] = {
      {"null text", QByteArray(), kTestRolePassword},
      {"blank before =", "SERVER NAME =x.db\r\nUSER NAME=a\r\nPASSWORD=b", kTestRolePassword},
      {"wrong password", connectionText("3", "wrong-acct-pw"), kTestRolePassword},
      {"wrong role password", connectionText("3"), "WRONGROLEPW99"},
      {"missing database", "SERVER NAME=/nonexistent/folder/x.db\r\nUSER NAME=a\r\nPASSWORD=b", kTestRolePassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("RASTREIO_ROLE_PASSWORD", c.role.toUtf8());
    DBSyncXE(0, 0, c.text.isNull() ? nullptr : c.text.constData());
    QString error = lastError();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(freeOfSecrets(error)) << error.toStdString();
    EXPECT_EQ(Connected(), 0);
  }
  useTestSettings();
  DBSyncXE(0, 0, connectionText("3").constData());  // the module still works
  EXPECT_EQ(lastError(), QString());
  LibExit();
}

TEST_F(LoadedModule, MessagesDoNotDependOnThePasswords) {
  // Passwords that are words or letters of the messages: each message is the
  // one that any other password gives, none spelled out by a mask.
  auto failureOf = [&](const QByteArray& text) {
    DBSyncXE(0, 0, text.constData());
    return lastError();
  };
  const QString wrongAccount = failureOf(connectionText("3", "wrong-acct-pw"));
  EXPECT_TRUE(wrongAccount.contains("ORA-01017: invalid username/password; logon denied")) << wrongAccount.toStdString();
  for (const char* password : {"o", "invalid", "ORA-01017", "logon denied"})
    EXPECT_EQ(failureOf(connectionText("3", password)).toStdString(), wrongAccount.toStdString());

  const QString wrongRole = [&] {
    qputenv("RASTREIO_ROLE_PASSWORD", "WRONGROLEPW99");
    return failureOf(connectionText("3"));
  }();
  EXPECT_TRUE(wrongRole.contains("ORA-01979")) << wrongRole.toStdString();
  for (const char* role : {"O", "KALMO", "ROLE", "USER"}) {
    qputenv("RASTREIO_ROLE_PASSWORD", role);
    EXPECT_EQ(failureOf(connectionText("3")).toStdString(), wrongRole.toStdString());
  }
  useTestSettings();

  // A failing query in a session whose account password is a single letter.
  QString queryErrors[2];
  const char* const accounts[] = {"Q7x-acct", "o"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(failureOf(QByteArray("SERVER NAME=:memory:\r\nUSER NAME=u\r\nPASSWORD=") + accounts[i]), QString());
    queryErrors[i] = queryError("select * from no_such_table");
  }
  EXPECT_TRUE(queryErrors[0].startsWith("ORA-00942")) << queryErrors[0].toStdString();
  EXPECT_EQ(queryErrors[1].toStdString(), queryErrors[0].toStdString());
  LibExit();
}

TEST_F(LoadedModule, SetEmpresaBeforeAConnectionFails) {
  SetEmpresa(5);
  QString error = lastError();
  EXPECT_FALSE(error.isEmpty());
  LibExit();
  EXPECT_EQ(lastError(), QString());
}

// The module works on the thread that loaded it: calls from other threads,
// even several at once, are refused without running and without touching
// the module's state; the refusal is what RastreioUltimoErro says there.
TEST_F(LoadedModule, CallsFromAnotherThreadAreRefusedWithoutRunning) {
  DBSyncXE(0, 0, connectionText("3").constData());
  ASSERT_EQ(lastError(), QString());
  auto exportaRelatorio =
      sym<std::int32_t (*)(double, double, const char*, const char*, const char*, const char*, const char*,
                           std::int32_t)>("RastreioExportaRelatorio");
  QTemporaryDir dir;
  const QByteArray out = dir.filePath("r.pdf").toUtf8();
  std::vector<QString> failures(4 * 4);
  std::vector<std::int32_t> results(4, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      QString* f = &failures[t * 4];
      SetEmpresa(7);
      f[0] = lastError();
      DBSyncXE(0, 0, "SERVER NAME=:memory:\r\n");
      f[1] = lastError();
      results[t] = exportaRelatorio(11, 0, nullptr, nullptr, nullptr, nullptr, out.constData(), 0);
      f[2] = lastError();
      LibExit();
      f[3] = lastError();
    });
  }
  for (std::thread& t : threads) t.join();
  for (const QString& f : failures)
    EXPECT_TRUE(f.startsWith("The module works on one thread only")) << f.toStdString();
  for (std::int32_t r : results) EXPECT_EQ(r, 2);
  EXPECT_FALSE(QFile::exists(QString::fromUtf8(out)));
  // The module's thread still has its session, its company and no failure.
  EXPECT_EQ(lastError(), QString());
  EXPECT_EQ(Connected(), 1);
  EXPECT_EQ(ask(kCompany), QString("3"));
  LibExit();
  EXPECT_EQ(lastError(), QString());
}

namespace {

const char kCancel[] = "Cancel";

QString qtCancel() { return QCoreApplication::translate("QPlatformTheme", kCancel); }

// Sets the locale whose language the module's windows take for a scope.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
  ~LocaleScope() { QLocale::setDefault(saved_); }

 private:
  QLocale saved_;
};

// The shown top-level window of that title, or null.
QWidget* shownWindow(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

// Every text a window shows of its own: its title, labels, buttons, boxes;
// not the standard buttons of a button box, which are Qt's.
QString textsOf(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (const QObject* o : window->findChildren<QObject*>()) {
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) {
      if (!qobject_cast<const QDialogButtonBox*>(b->parent())) texts << b->text();
    }
    else if (auto* l = qobject_cast<const QLabel*>(o)) texts << l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(o)) texts << g->title();
  }
  return texts.join('|');
}

// Counts the language changes that installing or removing a translator
// announces to the application.
struct LanguageChanges : QObject {
  int count = 0;
  LanguageChanges() { qApp->installEventFilter(this); }
  ~LanguageChanges() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::LanguageChange) ++count;
    return false;
  }
};

}  // namespace

TEST_F(LoadedModule, QtsOwnDialogsSpeakTheLocalesLanguageWhileTheReportWindowIsShown) {
  LocaleScope portuguese("pt_BR");
  auto openReport = sym<void (*)(std::int32_t, std::uint8_t)>("Ex_F_RRastreabilidadeDesossa");
  DBSyncXE(0, 0, connectionText("1").constData());
  ASSERT_EQ(lastError(), QString());
  EXPECT_EQ(qtCancel().toStdString(), kCancel);  // no window yet: the host's texts as they were

  openReport(0, 0);
  ASSERT_EQ(lastError(), QString());
  QWidget* window = shownWindow("Rastreabilidade Desossa");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(qtCancel().toStdString(), "Cancelar");
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancelar");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Procurar em:");

  // The module's own captions are the same in a window made while Qt's
  // texts are translated.
  const QString texts = textsOf(window);
  EXPECT_TRUE(texts.contains("&Visualiza|&Imprime|&Sair")) << texts.toStdString();
  openReport(0, 0);
  ASSERT_EQ(lastError(), QString());
  QWidget* second = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && w->windowTitle() == "Rastreabilidade Desossa") second = w;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(textsOf(second).toStdString(), texts.toStdString());

  // Closing the windows gives the host its texts back.
  second->close();
  EXPECT_EQ(qtCancel().toStdString(), "Cancelar");
  window->close();
  EXPECT_EQ(qtCancel().toStdString(), kCancel);
  LibExit();
}

TEST_F(LoadedModule, AHostWithItsOwnQtTranslatorGetsNoSecond) {
  LocaleScope portuguese("pt_BR");
  QTranslator hosts;
  ASSERT_TRUE(hosts.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  ASSERT_TRUE(QCoreApplication::installTranslator(&hosts));
  DBSyncXE(0, 0, connectionText("1").constData());
  ASSERT_EQ(lastError(), QString());
  LanguageChanges changes;
  sym<void (*)(std::int32_t, std::uint8_t)>("Ex_F_RRastreabilidadeDesossa")(0, 0);
  ASSERT_EQ(lastError(), QString());
  QWidget* window = shownWindow("Rastreabilidade Desossa");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(qtCancel().toStdString(), "Abbrechen");
  window->close();
  EXPECT_EQ(changes.count, 0);
  LibExit();
  QCoreApplication::removeTranslator(&hosts);
}

// The failure text's copy is always zero-terminated within the buffer's
// size, the length returned whole, however small the buffer.
TEST_F(LoadedModule, TheFailureFitsAnyBufferZeroTerminated) {
  SetEmpresa(5);  // fails: not connected
  auto lastError = sym<std::int32_t (*)(char*, std::int32_t)>("RastreioUltimoErro");
  const std::int32_t length = lastError(nullptr, 0);
  ASSERT_GT(length, 3);
  for (std::int32_t size : {1, 2, 3}) {
    SCOPED_TRACE(size);
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(lastError(buffer, size), length);
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(size - 1));
    EXPECT_EQ(buffer[size], 'X');
  }
  char untouched = 'X';
  EXPECT_EQ(lastError(&untouched, 0), length);
  EXPECT_EQ(lastError(&untouched, -1), length);
  EXPECT_EQ(untouched, 'X');
  LibExit();
}
