/*
 * Adds a character filter while typing and a taxpayer number check on leaving to the data-aware
 * edit. Both read the options when they run, so a changed option counts from the next key or exit.
 */
#include "controls/klDBEdit.h"

#include "platform/FormatSettings.h"
#include "platform_ui/UiServices.h"

TklDBEdit::TklDBEdit(QWidget* parent) : controls::DataEdit(parent) {}

void TklDBEdit::keyPress(QChar& key) {
  controls::DataEdit::keyPress(key);
  if (!FQuorvine.Number() || key.isNull()) return;
  const QChar separator = platform::formatSettings().decimalSeparator;
  // No sign is listed, so a negative number can't be typed.
  const bool allowed = key == QChar(controls::keychar::Backspace) || key == QChar(controls::keychar::CarriageReturn) ||
                       key == ',' || key == '.' || (key >= '0' && key <= '9');
  if (!allowed) {
    key = QChar();
    return;
  }
  if (key == ',' || key == '.') key = separator;
  // Relies on the replacement above: one comparison then covers both "," and ".".
  if (key == separator && text().contains(separator)) key = QChar();
}

void TklDBEdit::doExit() {
  if (FQuorvine.Validate()) {
    const char* complaint = nullptr;
    // Both checks pass a text without digits, so an empty edit can be left without a warning.
    if (FQuorvine.Types() == TTipo::Cnpj && !Tquorvine::ValidaCNPJ(text()))
      complaint = "O CNPJ Informado é Inválido !";
    else if (FQuorvine.Types() == TTipo::Cpf && !Tquorvine::ValidaCPF(text()))
      complaint = "O CPF Informado é Inválido !";
    if (complaint) {
      platform::ui().showMessage(platform::MessageKind::Warning, QString::fromUtf8(complaint), "Aviso");
      keepFocus();
    }
  }
  controls::DataEdit::doExit();
}
