#pragma once
// TF_RRastreabilidadeDesossa (form name F_RRastreabilidadeDesossa): the
// module's report window "Rastreabilidade Desossa". The user chooses a
// production line and optionally a production order (typed, or picked with
// the lookup button or F3), a production period, a slaughter date and a box
// number (the last three switched on by their check boxes), then presses
// Visualiza to see the report in the preview window or Imprime to print it.
//
// Both buttons run B_VisualizaClick (through the print form base's guards),
// which checks and binds the filters with the report's own checks
// (AplicaFiltros: a refused filter shows its warning and ends the click
// silently), loads the rows and runs the report. The data part, the report
// definition ppRelatorio and its band events belong to Relatorio, which the
// window holds for its life; the window's own ppRelatorioBeforePrint and
// ppGroupFooterBand1BeforePrint are those events. Every run starts with the
// report as it comes; the preview's "Agrupar por produto" regroups it by
// product over the rows already loaded.
//
// The preview's popup menu has one entry more, "Conferência de
// rastreabilidade...", which opens the traceability check (Conferencia) for
// the filters of the report on screen in a preview of its own.
//
// Made with createForm<TF_RRastreabilidadeDesossa>(...), which runs
// FormCreate; OnShow runs FormShow and OnClose FormClose.
#include <QCheckBox>
#include <QLabel>

#include "controls/DBLookupComboBox.h"
#include "controls/DateEdit.h"
#include "controls/NumEdit.h"
#include "forms/C_Print_Form7.h"
#include "lookup/klPesquisa.h"
#include "reports/U_RConferenciaRastreabilidadeRelatorio.h"
#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

// What a window's close does (the close handler may change it).
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TF_RRastreabilidadeDesossa : public TCF_Print_Form7 {
  Q_OBJECT
 public:
  explicit TF_RRastreabilidadeDesossa(QWidget* parent = nullptr);
  ~TF_RRastreabilidadeDesossa() override;

  // The data part, the report and its band events.
  TRelatorioRastreabilidadeDesossa* Relatorio;
  data::Query& Q_Linha;
  data::ClientDataSet& cds_Linha;
  data::DataSource& ds_Linha;
  data::Query& Q_Relatorio;
  data::ClientDataSet& cds_Relatorio;
  data::Query& Q_Caixas;
  data::ClientDataSet& cds_Caixas;
  report::Report& ppRelatorio;
  // The traceability check the preview's menu entry opens.
  TRelatorioConferenciaRastreabilidade* Conferencia;

  // The filter controls, in the order of the form resource.
  QLabel* Label1;
  QLabel* Label8;
  lookup::TklPesquisa* b_OrdemProducao;
  QLabel* Label9;
  QLabel* Label7;
  controls::DBLookupComboBox* DBLookupComboBoxLinha;
  TNumEdit* edtProducao;
  TNumEdit* edtNumeroCaixa;
  controls::DateEdit* edtDataProdInicial;
  controls::DateEdit* edtDataProdFinal;
  controls::DateEdit* edtDataAbate;
  QCheckBox* ckDataProducao;
  QCheckBox* ckDataAbate;
  QCheckBox* ckNumeroCaixa;

  void B_VisualizaClick(QObject* Sender) override;
  void ppRelatorioBeforePrint(QObject* Sender);
  void FormShow(QObject* Sender);
  void ckDataProducaoClick(QObject* Sender);
  void ckDataAbateClick(QObject* Sender);
  void ckNumeroCaixaClick(QObject* Sender);
  void b_OrdemProducaoParam(QObject* Sender);
  void ppGroupFooterBand1BeforePrint(QObject* Sender);
  void FormClose(QObject* Sender, TCloseAction& Action);
  void FormCreate(QObject* Sender) override;
  void edtProducaoExit(QObject* Sender);
  // The preview's "Conferência de rastreabilidade...": loads the check for
  // the filters of the report on screen and shows it in a preview of its
  // own (modal over the report's), whose rows writer writes its lists.
  void Conferenciaderastreabilidade1Click(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void montaFiltros();
  TFiltrosRastreabilidade filtros() const;
  // The filters of the report on screen (the latest run of Visualiza).
  TFiltrosRastreabilidade filtrosNaTela_;
};

// The current report window: the one made by the latest call of the
// module's report entry point.
extern TF_RRastreabilidadeDesossa* F_RRastreabilidadeDesossa;
