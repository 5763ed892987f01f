#pragma once
// TklDBEdit: the data-aware edit with the options QuorvineOptions. With
// Number on, typing is restricted to a decimal number (digits, Backspace,
// Enter and one decimal separator, for which "," and "." both stand; other
// characters are swallowed without a sound). With Validate on and Types Cpf
// or Cnpj, leaving the edit with a text that is no valid CPF or CNPJ shows a
// warning, selects all text and takes the focus back; the text is written to
// the field and OnExit raised all the same.
#include "controls/DataEdit.h"
#include "controls/Quorvine.h"

class TklDBEdit : public controls::DataEdit {
  Q_OBJECT
 public:
  explicit TklDBEdit(QWidget* parent = nullptr);

  Tquorvine& QuorvineOptions() { return FQuorvine; }
  const Tquorvine& QuorvineOptions() const { return FQuorvine; }
  // Copies the given options into the edit's own (see Tquorvine::Assign).
  void SetQuorvineOptions(const Tquorvine& value) { FQuorvine.Assign(value); }

 protected:
  void keyPress(QChar& key) override;
  void doExit() override;

 private:
  Tquorvine FQuorvine{this};
};
