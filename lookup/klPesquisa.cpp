/*
 * Ties a lookup button to an edit that takes a code and to a control that shows its description. A
 * click or F3 opens the search dialog, writes the chosen value into the edit and takes the
 * description from the dialog's own data; leaving the edit with typed text looks the code up in
 * the database instead. TQuorvine holds the settings and puts itself in front of the edit's exit
 * and key handlers, and PesquisaBanco decides which of the two lookups BuscaDescricao runs.
 */
#include "lookup/klPesquisa.h"

#include <QLabel>
#include <QPainter>

#include "controls/DataEdit.h"
#include "controls/klDBEdit.h"
#include "data_access/CellValues.h"
#include "data_access/ClientDataSet.h"
#include "controls/ClientDataSetModel.h"
#include "data_access/Query.h"
#include "lookup/C_PesquisaGlobal_kl.h"
#include "lookup/ParametrosSql.h"
#include "lookup/SearchStatement.h"
#include "platform/Errors.h"
#include "platform_ui/UiServices.h"

namespace lookup {

using data::FieldType;

namespace {

const char kResultOutside[] = "Result fora das colunas da consulta";
const char kResultDescOutside[] = "ResultDesc fora das colunas da consulta";

// Result column types whose look-up value is the typed text (the database
// converts it): texts and numbers.
bool passesTypedText(FieldType type) { return data::isTextField(type) || data::isNumericField(type); }

}  // namespace

QPixmap lookupGlyph() {
  // 11 x 12, a magnifying glass: a round lens with a handle to the lower right.
  QPixmap glyph(11, 12);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(QColor(192, 220, 240));
  p.drawEllipse(QRect(0, 0, 7, 7));
  p.setPen(QPen(QColor(128, 0, 0), 2));
  p.drawLine(QPoint(6, 7), QPoint(9, 10));
  return glyph;
}

// ---------------------------------------------------------------- TQuorvine

TQuorvine::TQuorvine(TklPesquisa* AOwner) : QObject(AOwner), FAOwner(AOwner) {}

TQuorvine::~TQuorvine() { releaseReturn(); }

// The text goes through SetSQL, which derives the parameters afresh, so types and values set on
// those of Source do not come along. The return edit stays out too, so no handlers are taken over
// here.
void TQuorvine::Assign(const TQuorvine& Source) {
  SetSQL(Source.FSql);
  FConexao = Source.FConexao;
  FDefault = Source.FDefault;
  FPacketRecords = Source.FPacketRecords;
  FDescricao = Source.FDescricao;
  FOperador = Source.FOperador;
}

// LeParametros appends, so the old list is cleared first; types and values have to be set again
// after a new text.
void TQuorvine::SetSQL(const QStringList& lines) {
  FSql = lines;
  FParametro.clear();
  LeParametros(SQLText(), FParametro);
  FActive = false;
}

// Setting true is a trial run: the statement is opened once and success reported. Rest clears
// FActive on the way out, also when a missing connection or a failing query throws, so the flag
// does not stay true.
void TQuorvine::SetActive(bool b) {
  FActive = b;
  if (!FActive) return;
  struct Rest {
    bool& active;
    ~Rest() { active = false; }
  } rest{FActive};
  if (!FConexao) throw platform::Error("Connection não informada");
  data::withTemporaryQuery(*FConexao, [&](data::Query& q) {
    q.setSqlText(SQLText());
    q.open();
    platform::ui().showMessage(platform::MessageKind::Information, "SQL Executado com Sucesso !", QString());
  });
}

void TQuorvine::SetReturn(controls::EditControl* edit) {
  if (edit == FRetorno) return;
  // The former edit gets its handlers back before FOnExit and FOnkeyDown take those of the new
  // one; the other way round they would be lost.
  releaseReturn();
  FRetorno = edit;
  if (!edit) return;
  FOnExit = edit->OnExit;
  FOnkeyDown = edit->OnKeyDown;
  // The lambdas live in the edit and may outlast this object, so they check a guarded pointer
  // before calling it.
  QPointer<TQuorvine> self(this);
  edit->OnExit = [self](QObject* Sender) {
    if (self) self->RetornoExit(Sender);
  };
  edit->OnKeyDown = [self](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    if (self) self->RetornoKeyDown(Sender, Key, Shift);
  };
  retornoObjeto_ = edit;
  retornoDestroyed_ = connect(edit, &QObject::destroyed, this, [this](QObject* gone) { Notification(gone); });
}

// Gives the return edit (if it still exists) its own handlers back.
void TQuorvine::releaseReturn() {
  disconnect(retornoDestroyed_);
  if (FRetorno) {
    // Handlers put on the edit after SetReturn are overwritten by the saved ones.
    FRetorno->OnExit = FOnExit;
    FRetorno->OnKeyDown = FOnkeyDown;
  }
  FOnExit = nullptr;
  FOnkeyDown = nullptr;
  FRetorno = nullptr;
  retornoObjeto_ = nullptr;
}

void TQuorvine::Notification(QObject* AComponent) {
  // The edit's destructors have already run (QWidget announces its
  // destruction from its own destructor): it is compared as the plain object
  // it was registered as, never read through FRetorno, whose typed pointer
  // would downcast an object that is no edit any more.
  if (AComponent && AComponent == retornoObjeto_) {
    FRetorno = nullptr;
    retornoObjeto_ = nullptr;
  }
  // The edit is going: its handlers go with it.
  if (!retornoObjeto_) {
    disconnect(retornoDestroyed_);
    FOnExit = nullptr;
    FOnkeyDown = nullptr;
  }
}

void TQuorvine::RetornoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
  // The edit's own handler runs first and gets Key by reference: by changing it, it can keep F3
  // from opening the search.
  if (FOnkeyDown) FOnkeyDown(Sender, Key, Shift);
  if (Key == Qt::Key_F3) platform::runGuarded([&] { FAOwner->Click(); });
}

void TQuorvine::RetornoExit(QObject* Sender) {
  if (!FRetorno || FRetorno->text().isEmpty()) return;
  // Both calls share one guard: an error in the lookup skips the saved handler, while a code that
  // is not found only shows a message and lets it run.
  platform::runGuarded([&] {
    BuscaDescricao();
    if (FOnExit) FOnExit(Sender);
  });
}

void TQuorvine::checkLookupSettings() const {
  if (!FRetorno) throw platform::Error("Return não informado");
  if (!FDescricao) throw platform::Error("Description não informada");
  if (FResult < 1 || FResultDesc < 1) throw platform::Error("Result e ResultDesc devem ser maiores que zero");
  if (!FConexao) throw platform::Error("Connection não informada");
}

// Click clears PesquisaBanco for the one lookup after a pick; BuscaNoDataSet sets it again on its
// way out, so codes typed later go to the database.
void TQuorvine::BuscaDescricao() {
  if (PesquisaBanco) BuscaNoBanco();
  else BuscaNoDataSet();
}

void TQuorvine::BuscaNoBanco() {
  checkLookupSettings();
  FAOwner->Param();
  const QString S = "SELECT * FROM (" + TrocaParametros(SQLText(), FParametro) + ")";
  data::withTemporaryQuery(*FConexao, [&](data::Query& q) {
    Query = &q;
    struct Clear {
      data::Query*& query;
      ~Clear() { query = nullptr; }
    } clear{Query};
    // ROWNUM = 0 yields no rows but still the columns, which is how the name and type of column
    // FResult, counted from 1, are learnt before the real query.
    q.setSqlText(S + " WHERE ROWNUM = 0");
    q.open();
    if (FResult > q.fieldCount()) throw platform::Error(kResultOutside);
    const QString N = q.field(FResult - 1).fieldName();
    const FieldType T = q.field(FResult - 1).dataType();
    q.close();
    platform::Value V;
    // For other types V stays null, and a comparison with NULL is true for no row, so the search
    // ends in the not-found branch.
    if (passesTypedText(T)) V = FRetorno->text();
    q.setSqlText(S + "WHERE " + quotedColumn(N) + " = :campo ");
    q.paramByName("campo").setAsString(V.toText());
    if (V.isNull()) q.paramByName("campo").clear();
    q.open();
    if (!q.isEmpty()) {
      if (FResultDesc > q.fieldCount()) throw platform::Error(kResultDescOutside);
      const data::Field& desc = q.field(FResultDesc - 1);
      FDescricao->setText(controls::fieldDisplayText(desc.value(), desc.dataType()));
      return;
    }
    platform::ui().showMessage(platform::MessageKind::Error, FMsgNotFound, QString());
    FDescricao->setText(FMsgNotFound);
    FRetorno->keepFocus();
  });
}

void TQuorvine::BuscaNoDataSet() {
  // Takes effect on errors too: the next lookup goes to the database again, and the rows left from
  // the dialog are dropped.
  struct Rest {
    TQuorvine& o;
    ~Rest() {
      o.PesquisaBanco = true;
      if (o.FClientDataSet) {
        if (o.FClientDataSet->active()) o.FClientDataSet->emptyDataSet();
        o.FClientDataSet->close();
      }
    }
  } rest{*this};
  if (!FClientDataSet) throw platform::Error("Nenhuma pesquisa feita");
  if (!FDescricao) throw platform::Error("Description não informada");
  if (FResult < 1 || FResultDesc < 1) throw platform::Error("Result e ResultDesc devem ser maiores que zero");
  // A paged dialog holds the chosen row; finding it again would read and
  // sort the whole statement, which is paged because it is large.
  if (lastPickDialog && lastPickDialog->pagedMode()) {
    const auto& row = lastPickDialog->acceptedRow();
    if (FResultDesc > static_cast<int>(row.size())) throw platform::Error(kResultDescOutside);
    FDescricao->setText(controls::fieldDisplayText(row[FResultDesc - 1].value, row[FResultDesc - 1].type));
    return;
  }
  data::ClientDataSet& cds = *FClientDataSet;
  cds.open();
  if (FResult > cds.fieldCount()) throw platform::Error(kResultOutside);
  if (FResultDesc > cds.fieldCount()) throw platform::Error(kResultDescOutside);
  // findNearest goes by the index fields, so the index is set to the result column before Codigo
  // is looked for.
  cds.setIndexFieldNames(cds.field(FResult - 1).fieldName());
  cds.findNearest({Codigo});
  const data::Field& desc = cds.field(FResultDesc - 1);
  FDescricao->setText(controls::fieldDisplayText(desc.value(), desc.dataType()));
}

// -------------------------------------------------------------- TklPesquisa

TklPesquisa::TklPesquisa(QWidget* parent) : QToolButton(parent), FQuorvine(new TQuorvine(this)) {
  setAutoRaise(true);  // flat
  setFocusPolicy(Qt::NoFocus);
  setIcon(QIcon(lookupGlyph()));
  setIconSize(QSize(11, 12));
  connect(this, &QToolButton::clicked, this, [this] { platform::runGuarded([this] { Click(); }); });
}

TklPesquisa::~TklPesquisa() {
  // Left to QObject's own clean-up of children, it would go only after this class's part was
  // destroyed, with the edit still calling into it until then.
  delete FQuorvine;  // gives the return edit its handlers back
  FQuorvine = nullptr;
}

void TklPesquisa::Param() {
  if (OnParam) OnParam(this);
}

QList<TF_PesquisaGlobal_kl*> TklPesquisa::dialogs() const {
  return findChildren<TF_PesquisaGlobal_kl*>(QString(), Qt::FindDirectChildrenOnly);
}

void TklPesquisa::Click() {
  TQuorvine& o = *FQuorvine;
  if (!o.Return()) throw platform::Error("Return não informado");
  Param();
  // A child of the button, not a local: FClientDataSet and lastPickDialog refer to it after Open
  // has returned.
  auto* dialog = new TF_PesquisaGlobal_kl(this);
  F_PesquisaGlobal_kl = dialog;
  dialog->resize(o.Width(), dialog->height());
  dialog->qryPesquisa->setConnection(o.Connection());
  const platform::Value value =
      dialog->Open(TrocaParametros(o.SQLText(), o.Params()), o.Result(), o.Default(), static_cast<int>(o.Operator()) + 1,
                   pgWordSearch, o.PacketRecords(), QString());
  // A null value leaves the edit and the description as they were; OnClick below still runs.
  if (!value.isNull()) {
    o.FClientDataSet = dialog->cdsPesquisa;
    o.lastPickDialog = dialog;
    controls::EditControl* edit = o.Return();
    putIntoReturn(*edit, value);
    o.Codigo = value;
    // This flag and Codigo must be set before BuscaDescricao, or it would query the database for a
    // row the dialog already holds.
    o.PesquisaBanco = false;
    o.BuscaDescricao();
    edit->setFocus(Qt::OtherFocusReason);
  }
  if (OnClick) OnClick(this);
}

// A data-aware edit of exactly the edit classes takes the value through its
// field; any other edit as its text.
void TklPesquisa::putIntoReturn(controls::EditControl& edit, const platform::Value& value) {
  // The class name is compared because qobject_cast also accepts descendants; a subclass with a
  // class name of its own gets the value as text.
  const QByteArray cls = edit.metaObject()->className();
  auto* dataEdit = qobject_cast<controls::DataEdit*>(&edit);
  const bool fieldBound = cls == TklDBEdit::staticMetaObject.className() ||
                          cls == controls::DataEdit::staticMetaObject.className();
  if (!dataEdit || !fieldBound) {
    edit.setText(value.toText());
    return;
  }
  // Thrown before Click clears PesquisaBanco, so after this error the next lookup still goes to
  // the database.
  if (!dataEdit->DataSource() || !dataEdit->DataSource()->dataSet())
    throw platform::Error("O campo de retorno não está ligado a um conjunto de dados");
  dataEdit->DataSource()->edit();
  dataEdit->DataSource()->dataSet()->fieldByName(dataEdit->DataField()).setValue(value);
}

}  // namespace lookup
