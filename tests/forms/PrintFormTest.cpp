// The print form base: its buttons and menu, and the guard in front of the
// Visualiza and Imprime handlers, driven by real clicks, keys and focus.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "controls/EditControl.h"
#include "forms/C_Print_Form7.h"
#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "forms/U_Preview7.h"
#include "platform/Errors.h"
#include "report_engine/Report.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/RecordingUi.h"

namespace {

// A print server that answers nothing: it counts the connections made to
// its socket and hangs each up at once, so that the print system's client
// gives up quickly. The test's process is pointed at it while it lives.
class SilentPrintServer {
 public:
  SilentPrintServer() : path_(dir_.filePath("cups.sock").toLocal8Bit()) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.constData());
    // The chain stops at the first call that fails, so listening_ turns true just when the socket,
    // the bind and the listen have all succeeded.
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 16) == 0;
    // The thread needs a listening socket. When the set-up failed, thread_ stays empty and the
    // destructor has nothing to join.
    if (listening_) thread_ = std::thread([this] { serve(); });
    cupsSetServer(path_.constData());
  }
  ~SilentPrintServer() {
    cupsSetServer(nullptr);
    // Set before the join, because serve() leaves its loop only on this flag. The descriptor is
    // closed after the join, so the loop does not poll or accept on a closed one.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool listening() const { return listening_; }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms limit brings an idle loop back to look at stop_, so destruction waits briefly
      // instead of hanging until a client connects. A timeout (0) and an error (-1) both just go
      // round again.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      ::close(client);
    }
  }

  // dir_ has to stay declared before path_: members are initialised in declaration order, and
  // path_ is built from the directory's name.
  QTemporaryDir dir_;
  QByteArray path_;
  int fd_ = -1;
  bool listening_ = false;
  // stop_ and connections_ are shared between the serving thread and the test's thread, hence
  // atomic.
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A report window as the product's is built: its own B_VisualizaClick takes
// the Visualiza binding by name, and B_Imprime is bound to it as well.
class ReportWindow : public TCF_Print_Form7 {
 public:
  ReportWindow() {
    B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
    edit = new controls::EditControl(this);
    edit->setGeometry(10, 50, 100, 21);
    edit->OnExit = [this](QObject*) { log.push_back("exit"); };
  }

  void B_VisualizaClick(QObject* Sender) override {
    TCF_Print_Form7::B_VisualizaClick(Sender);
    senders.push_back(Sender);
    log.push_back("handler");
    // The sender and the log entry are stored before the action runs, so a handler whose action
    // throws still counts as one that ran.
    if (during) {
      // The callable is held in a local while it runs, so the action may assign during again
      // without destroying the function it is executing.
      auto action = std::move(during);
      action();
    }
  }

  controls::EditControl* edit;
  std::vector<QObject*> senders;
  std::vector<QString> log;
  // Runs once inside the next handler.
  std::function<void()> during;
};

struct Fixture {
  // ui is declared before window and therefore destroyed after it, so the recorder is still there
  // while the window is torn down.
  testing_support::RecordingUi ui;
  std::unique_ptr<ReportWindow> window{createForm<ReportWindow>()};
  ReportWindow& w = *window;

  void click(forms::SpeedButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

}  // namespace

TEST(PrintForm, ButtonsAndMenu) {
  Fixture f;
  EXPECT_EQ(f.w.windowTitle(), "Relatorio");
  EXPECT_EQ(f.w.size(), QSize(481, 199));
  EXPECT_FALSE(f.w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  ASSERT_TRUE(forms_test::showActive(f.w));
  // The items lie edge to edge: 5 + 65 = 70, 70 + 65 = 135, 135 + 8 = 143. Changing one width
  // moves the ones to its right.
  const struct {
    QWidget* item;
    QRect geometry;
    const char* caption;
  } items[] = {
      {f.w.B_Visualiza, {5, 2, 65, 26}, "&Visualiza"},
      {f.w.B_Imprime, {70, 2, 65, 26}, "&Imprime"},
      {f.w.Template_Separator2, {135, 2, 8, 26}, nullptr},
      {f.w.B_Sair, {143, 2, 65, 26}, "&Sair"},
  };
  for (const auto& i : items) {
    EXPECT_EQ(i.item->parentWidget(), f.w.ToolBar1);
    EXPECT_EQ(i.item->geometry(), i.geometry) << i.item->objectName().toStdString();
    // The separator has a null caption and is skipped here, since the cast to SpeedButton holds
    // only for the three buttons.
    if (i.caption) {
      EXPECT_EQ(static_cast<forms::SpeedButton*>(i.item)->text(), i.caption);
    }
  }
  // With NoFocus a mouse click does not itself take the focus from a field, so the tests that see
  // the edit exit on a click rely on the form to end the editing.
  EXPECT_EQ(f.w.B_Visualiza->focusPolicy(), Qt::NoFocus);
  QStringList entries;
  for (QAction* a : f.w.Print_PopupMenu->actions())
    entries << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
  EXPECT_EQ(entries, QStringList({"&Visualiza Ctrl+I", "&Imprime Ctrl+P", "-", "&Sair Ctrl+F4"}));
  // Not attached: its shortcuts do not reach the user.
  QTest::keyClick(f.w.edit, Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(f.w.senders.empty());
}

TEST(PrintForm, OneHandlerForBothButtonsTellsThemApartBySender) {
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  f.click(f.w.B_Visualiza);
  f.click(f.w.B_Imprime);
  // Both clicks end in the same B_VisualizaClick, the second through the lambda set in
  // ReportWindow's constructor. The recorded pointer is what tells them apart.
  EXPECT_EQ(f.w.senders, std::vector<QObject*>({f.w.B_Visualiza, f.w.B_Imprime}));
}

TEST(PrintForm, MenuEntriesPassTheButtonAsSender) {
  Fixture f;
  // Attaching the menu is what makes Ctrl+P and Ctrl+F4 work from the edit below. ButtonsAndMenu
  // checks that they stay dead without this call.
  f.w.SetPopupMenu(f.w.Print_PopupMenu);
  ASSERT_TRUE(forms_test::showActive(f.w));
  f.w.Visualiza1->trigger();
  f.w.edit->setFocus();
  QTest::keyClick(f.w.edit, Qt::Key_P, Qt::ControlModifier);  // Imprime1's shortcut
  EXPECT_EQ(f.w.senders, std::vector<QObject*>({f.w.B_Visualiza, f.w.B_Imprime}));
  QTest::keyClick(f.w.edit, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_FALSE(f.w.isVisible());
}

TEST(PrintForm, FocusedEditExitsBeforeTheHandler) {
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  f.w.edit->setFocus(Qt::TabFocusReason);
  f.click(f.w.B_Visualiza);
  EXPECT_EQ(f.w.log, std::vector<QString>({"exit", "handler"}));
  EXPECT_FALSE(f.w.edit->hasFocus());
}

TEST(PrintForm, ClickWhileAHandlerRunsIsRefusedSilently) {
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  // These attempts run inside the first handler, after it has recorded its sender. Two buttons and
  // a menu entry are tried, and senders must still hold one element afterwards.
  f.w.during = [&] {
    f.click(f.w.B_Visualiza);
    f.click(f.w.B_Imprime);
    f.w.Imprime1->trigger();
  };
  f.click(f.w.B_Visualiza);
  EXPECT_EQ(f.w.senders.size(), 1u);
  EXPECT_TRUE(f.ui.messages.empty());
  // Reset once the handler ended.
  f.click(f.w.B_Imprime);
  EXPECT_EQ(f.w.senders.size(), 2u);
}

TEST(PrintForm, HandlerEndingWithAnErrorLetsTheNextClickRun) {
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  const struct {
    std::function<void()> fail;
    const char* shown;  // what the user sees of the failure
  } cases[] = {
      {[] { platform::abortSilently(); }, nullptr},
      {[] { throw platform::Error("falhou"); }, "falhou"},
  };
  for (const auto& c : cases) {
    f.ui.messages.clear();
    f.w.senders.clear();
    // Set anew for each case and used up by the first click, so the second click runs a plain
    // handler. Both record a sender, which gives the 2 expected below.
    f.w.during = c.fail;
    f.click(f.w.B_Visualiza);
    if (c.shown) {
      ASSERT_EQ(f.ui.messages.size(), 1u);
      EXPECT_EQ(f.ui.messages[0].kind, platform::MessageKind::Error);
      EXPECT_EQ(f.ui.messages[0].text, c.shown);
    } else {
      EXPECT_TRUE(f.ui.messages.empty());
    }
    f.click(f.w.B_Visualiza);
    EXPECT_EQ(f.w.senders.size(), 2u);
  }
}

TEST(PrintForm, PreviewShowsTheReportModallyAndReleasesTheWindow) {
  Fixture f;
  report::Report report("vazio");
  // A QPointer turns null when its object is deleted, so the check after Preview() proves that the
  // dialog was destroyed and not merely hidden.
  QPointer<TCF_Preview7> shown;
  f.ui.answerNextModal([&](QDialog& d) {
    shown = qobject_cast<TCF_Preview7*>(&d);
    // Checked inside the answer because the global points at the dialog only while it is open.
    // After Preview() returns it must be null again.
    EXPECT_EQ(CF_Preview7, shown.data());
    return int(QDialog::Rejected);
  });
  f.w.Preview(&f.w, report);
  EXPECT_EQ(f.ui.modalTitles, std::vector<QString>({QString::fromUtf8("Visualização")}));
  EXPECT_TRUE(shown.isNull());
  EXPECT_EQ(CF_Preview7, nullptr);
}

TEST(PrintForm, OpeningTheWindowAsksThePrintSystemNothing) {
  // Created before the fixture, so that the print client is already directed at this socket when
  // the window is built.
  SilentPrintServer server;
  ASSERT_TRUE(server.listening());
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  // Gives a connection made during opening time to be accepted and counted on the server's thread.
  // Without the wait, zero could be read too early.
  QTest::qWait(50);
  EXPECT_EQ(server.connections(), 0);
  // The printer dialog asks for the printers when it is shown.
  f.w.B_ConfiguraClick(&f.w);
  EXPECT_EQ(f.ui.modalTitles, std::vector<QString>({"Imprimir"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections() > 0; }, 5000));
}

TEST(PrintForm, AltAndTheCaptionsLetterClickEachButtonWhoseHintSaysWhatItDoes) {
  const struct {
    Qt::Key letra;
    const char* botao;
    const char* dica;
  } casos[] = {
      {Qt::Key_V, "B_Visualiza", "Exibir o relatório em vídeo"},
      {Qt::Key_I, "B_Imprime", "Imprimir o relatório"},
      {Qt::Key_S, "B_Sair", "Fechar a janela"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.botao);
    // A new window for each letter, because Alt+S closes it and the log must start empty.
    Fixture f;
    ASSERT_TRUE(forms_test::showActive(f.w));
    auto* botao = f.w.findChild<forms::SpeedButton*>(c.botao);
    ASSERT_TRUE(botao);
    EXPECT_EQ(botao->toolTip(), QString::fromUtf8(c.dica));
    f.w.edit->setFocus(Qt::TabFocusReason);
    // The key goes to the edit, not to the button, as it would for a user who is typing in the
    // field.
    QTest::keyClick(f.w.edit, c.letra, Qt::AltModifier);
    // The accelerator presses the button and lets it go a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.w.senders.empty() || !f.w.isVisible(); }, 2000));
    if (botao == f.w.B_Sair) {
      EXPECT_FALSE(f.w.isVisible());
      EXPECT_TRUE(f.w.senders.empty());
    } else {
      EXPECT_EQ(f.w.senders, std::vector<QObject*>{botao});
      EXPECT_EQ(f.w.log, std::vector<QString>({"exit", "handler"}));  // the edit was left first
    }
  }
}

TEST(PrintForm, ARefusedClickStillEndsTheEditingOfTheField) {
  Fixture f;
  ASSERT_TRUE(forms_test::showActive(f.w));
  f.w.during = [&] {
    f.w.edit->setFocus(Qt::TabFocusReason);
    f.w.log.push_back("edit");
    f.click(f.w.B_Imprime);  // refused while the first click's handler runs
  };
  f.click(f.w.B_Visualiza);
  EXPECT_EQ(f.w.senders.size(), 1u);
  // The first "exit" and "handler" come from the click on B_Visualiza. The action then focuses the
  // edit again and logs "edit", and the refused click adds the last "exit" without a second
  // "handler".
  EXPECT_EQ(f.w.log, std::vector<QString>({"exit", "handler", "edit", "exit"}));
  EXPECT_FALSE(f.w.edit->hasFocus());
}
