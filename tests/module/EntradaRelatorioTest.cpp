// The report entry point's work: the window made and made current, the
// clock check of the modal path at its three-hour edges in both directions,
// the window destroyed after a modal call and kept after one without
// waiting.
#include <QPointer>
#include <gtest/gtest.h>

#include "data_access/Driver.h"
#include "module/ModuleExports.h"
#include "module/ModuleState.h"
#include "module/ReportEntry.h"
#include "platform_ui/ModuleApplication.h"
#include "reports/U_RRastreabilidadeDesossa.h"
#include "tests/reports/SessaoFixture.h"
#include "tests/support/RecordingUi.h"

using platform::DateTime;

namespace {

const QString kAviso = QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.");
// DateTime counts in days, so a second is 1/86400 and the three-hour limit used below is 3/24 =
// 0.125.
constexpr double kSegundo = 1.0 / 86400;
const DateTime kLocal = DateTime::fromDateAndTime(QDate(2024, 3, 5), QTime(10, 0, 0));

class EntradaRelatorio : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the global points at a complete object. The
  // destructor's body runs before they are destroyed, so the global is cleared while app still
  // exists.
  EntradaRelatorio() { Application = &app; }
  ~EntradaRelatorio() override { Application = nullptr; }

  // The report windows the application object holds.
  std::vector<TF_RRastreabilidadeDesossa*> janelas() const {
    std::vector<TF_RRastreabilidadeDesossa*> out;
    for (QObject* o : app.owned())
      if (auto* j = qobject_cast<TF_RRastreabilidadeDesossa*>(o)) out.push_back(j);
    return out;
  }

  // Members are destroyed in reverse order: app goes before the session and the recording
  // interface, which are still there while it shuts down.
  testing_support::RecordingUi ui;
  reports_test::SessaoDeTeste sessao;
  platform::ModuleApplication app;
  QStringList leituras;  // the clocks in the order they were read
  // The clock returned writes its name into leituras when it is read, not when it is made. It
  // holds a pointer to the fixture and must not be used after it.
  TRelogio servidor(double diferenca) {
    return [this, diferenca] {
      leituras << "servidor";
      return DateTime(kLocal.days() + diferenca);
    };
  }
  TRelogio local() {
    return [this] {
      leituras << "local";
      return kLocal;
    };
  }
};

}  // namespace

TEST_F(EntradaRelatorio, ModalCallShowsTheWindowOnlyWithinThreeHoursEitherWay) {
  const struct {
    const char* caso;
    double diferenca;  // server minus local, in days
    bool mostra;
  } casos[] = {
      {"same time", 0, true},
      {"server exactly three hours ahead", 0.125, true},
      {"server three hours and a second ahead", 0.125 + kSegundo, false},
      {"server exactly three hours behind", -0.125, true},
      {"server three hours and a second behind", -0.125 - kSegundo, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ui.messages.clear();
    ui.modalTitles.clear();
    leituras.clear();
    // Becomes null by itself when the dialog is destroyed. In a refused case it was never set, so
    // there the check on it proves nothing and the list of windows and the global pointer decide.
    QPointer<QDialog> mostrada;
    // This answer runs while the dialog is open, the only moment at which the window can be seen
    // as visible and current, since it is gone once the call returns.
    ui.answerNextModal([&](QDialog& d) {
      mostrada = &d;
      EXPECT_EQ(&d, F_RRastreabilidadeDesossa);
      EXPECT_TRUE(d.isVisible());
      return int(QDialog::Accepted);
    });
    AbreJanelaDoRelatorio(true, servidor(c.diferenca), local());
    // A refused case shows no dialog and leaves its prepared answer unused. Dropping it keeps it
    // from answering the dialog of the next case.
    ui.modalAnswers.clear();
    EXPECT_EQ(leituras, (QStringList{"servidor", "local"}));
    if (c.mostra) {
      EXPECT_EQ(ui.modalTitles, std::vector<QString>{"Rastreabilidade Desossa"});
      EXPECT_TRUE(ui.messages.empty());
    } else {
      EXPECT_TRUE(ui.modalTitles.empty());
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
      EXPECT_EQ(ui.messages[0].text, kAviso);
    }
    // Shown or refused, the window is gone when the call returns.
    EXPECT_TRUE(mostrada.isNull());
    EXPECT_TRUE(janelas().empty());
    EXPECT_EQ(F_RRastreabilidadeDesossa, nullptr);
  }
}

TEST_F(EntradaRelatorio, CallsWithoutWaitingShowAndKeepTheirWindowsTheLatestBeingCurrent) {
  AbreJanelaDoRelatorio(false, servidor(-3), local());  // clocks days apart: no check
  AbreJanelaDoRelatorio(false, servidor(5), local());
  // The clocks are read on this path too, server first; only their difference has no effect.
  EXPECT_EQ(leituras, (QStringList{"servidor", "local", "servidor", "local"}));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.modalTitles.empty());
  const auto abertas = janelas();
  ASSERT_EQ(abertas.size(), 2u);
  EXPECT_TRUE(abertas[0]->isVisible() && abertas[1]->isVisible());
  EXPECT_EQ(F_RRastreabilidadeDesossa, abertas[1]);
  // Their lines were loaded when they were shown.
  EXPECT_TRUE(abertas[0]->cds_Linha.active());
}

TEST_F(EntradaRelatorio, FailingServerClockEndsTheCallAndLeavesTheWindowWithTheApplication) {
  // The failure comes from the first clock read. The window has been made and made current by
  // then, but not shown, which is the state checked below.
  const TRelogio falha = [] () -> DateTime { throw data::DatabaseError("ORA-03114: not connected to ORACLE"); };
  EXPECT_THROW(AbreJanelaDoRelatorio(true, falha, local()), data::DatabaseError);
  const auto abertas = janelas();
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_FALSE(abertas[0]->isVisible());
  EXPECT_EQ(F_RRastreabilidadeDesossa, abertas[0]);
  EXPECT_TRUE(ui.modalTitles.empty());
}

TEST_F(EntradaRelatorio, TheExportedEntryPointTakesAnyByteButZeroAsModal) {
  // The clocks: the session's server, which is this machine.
  for (std::uint8_t flag : {1, 2, 128, 255}) {
    SCOPED_TRACE(int(flag));
    ui.modalTitles.clear();
    ui.answerNextModal([](QDialog&) { return int(QDialog::Rejected); });
    Ex_F_RRastreabilidadeDesossa(0, flag);
    // The entry point's failure is looked up through UltimaFalha, so an empty text is the sign
    // that the call went through.
    EXPECT_EQ(UltimaFalha(), QString());
    EXPECT_EQ(ui.modalTitles, std::vector<QString>{"Rastreabilidade Desossa"});
    EXPECT_TRUE(janelas().empty());
  }
  ui.modalTitles.clear();
  Ex_F_RRastreabilidadeDesossa(7, 0);
  EXPECT_EQ(UltimaFalha(), QString());
  EXPECT_TRUE(ui.modalTitles.empty());
  // With flag 0 the window outlives the call and stays with the application object.
  ASSERT_EQ(janelas().size(), 1u);
  EXPECT_TRUE(janelas()[0]->isVisible());
}
