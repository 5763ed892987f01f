#pragma once
// TF_RRastreabilidadeReversa (form name F_RRastreabilidadeReversa): the
// recall trace window "Rastreabilidade Reversa". The user gives an animal's
// identification number (SISBOV), a slaughter date (check box) with or
// without its sequence, a producer and a farm (typed, or picked with their
// lookup buttons or F3), or a slaughter period (check box), and presses
// Visualiza for the boxes holding that meat in the preview window, or
// Imprime to print them.
//
// Both buttons run B_VisualizaClick through the print form base's guards.
// It checks and binds the filters with the recall's own checks
// (AplicaFiltrosReversa): a refused filter, or no filter at all, shows its
// warning and ends the click silently. A search that finds nothing says so
// in an information box and shows no report. The data part and the report
// belong to Relatorio, held for the window's life.
//
// Made with createForm<TF_RRastreabilidadeReversa>(...), which runs
// FormCreate; OnShow runs FormShow and OnClose FormClose.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/DateEdit.h"
#include "controls/NumEdit.h"
#include "forms/C_Print_Form7.h"
#include "lookup/klPesquisa.h"
#include "reports/U_RRastreabilidadeReversaRelatorio.h"

class TF_RRastreabilidadeReversa : public TCF_Print_Form7 {
  Q_OBJECT
 public:
  explicit TF_RRastreabilidadeReversa(QWidget* parent = nullptr);
  ~TF_RRastreabilidadeReversa() override;

  TRelatorioRastreabilidadeReversa* Relatorio;

  QLineEdit* edtSisbov;
  QCheckBox* ckDataAbate;
  controls::DateEdit* edtDataAbate;
  TNumEdit* edtSequencia;
  TNumEdit* edtProdutor;
  lookup::TklPesquisa* b_Produtor;
  QLabel* lblProdutor;
  TNumEdit* edtPropriedade;
  lookup::TklPesquisa* b_Propriedade;
  QLabel* lblPropriedade;
  QCheckBox* ckPeriodo;
  controls::DateEdit* edtAbateInicial;
  controls::DateEdit* edtAbateFinal;

  void B_VisualizaClick(QObject* Sender) override;
  void FormShow(QObject* Sender);
  void ckDataAbateClick(QObject* Sender);
  void ckPeriodoClick(QObject* Sender);
  void FormClose(QObject* Sender);

  // The filters as the controls hold them.
  TFiltrosReversa Filtros() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void montaFiltros();
};

// The current recall window: the one made by the latest call of the
// module's recall entry point.
extern TF_RRastreabilidadeReversa* F_RRastreabilidadeReversa;
