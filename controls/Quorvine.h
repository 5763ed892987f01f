#pragma once
// Tquorvine: the options of the validated data-aware edit (TklDBEdit),
// created and owned by the edit: typing restricted to a decimal number
// (Number), which taxpayer number the text must be (Types) and whether the
// check on leaving runs (Validate). The CPF and CNPJ checks are usable by any
// code.
#include <QObject>
#include <QString>

enum class TTipo { Normal, Cpf, Cnpj };

class Tquorvine {
 public:
  explicit Tquorvine(QObject* AOwner = nullptr) : FAOwner(AOwner) {}
  Tquorvine(const Tquorvine&) = delete;
  Tquorvine& operator=(const Tquorvine&) = delete;

  // The edit that owns the options.
  QObject* GetOwner() const { return FAOwner; }

  // Copies Types and Number from Source; Validate stays as it is.
  void Assign(const Tquorvine& Source);

  bool Number() const { return FNumerico; }
  void SetNumber(bool value) { FNumerico = value; }
  TTipo Types() const { return FTipo; }
  void SetTypes(TTipo value) { FTipo = value; }
  bool Validate() const { return FValidar; }
  void SetValidate(bool value) { FValidar = value; }

  // A CPF: only blanks, "-", "." and digits; no digits at all passes;
  // otherwise exactly 11 digits whose last two are the check digits of the
  // first nine. Separators may stand anywhere. A CPF of one repeated digit
  // passes.
  static bool ValidaCPF(const QString& S);
  // A CNPJ: only blanks, "-", ".", "/" and digits; no digits at all passes;
  // otherwise exactly 14 digits whose last two are the check digits of the
  // first twelve. Of the one-digit repetitions only all zeros passes.
  static bool ValidaCNPJ(const QString& S);

 private:
  QObject* FAOwner;
  TTipo FTipo = TTipo::Normal;
  bool FNumerico = false;
  bool FValidar = false;
};
