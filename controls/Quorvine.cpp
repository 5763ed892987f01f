#include "controls/Quorvine.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// The digits of S, or nothing when S holds a character that is neither a
// digit nor one of the allowed separators.
std::optional<std::vector<int>> digitsOf(const QString& S, const QString& separators) {
  std::vector<int> digits;
  for (QChar c : S) {
    if (c >= '0' && c <= '9') digits.push_back(c.unicode() - '0');
    else if (!separators.contains(c)) return std::nullopt;
  }
  return digits;
}

// (sum of digit times weight) mod 11 mod 10: the check digit of the modulo-11
// rule written with ascending weights (11 minus the published weights).
template <std::size_t N>
int checkDigit(const std::vector<int>& digits, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += digits[i] * weights[i];
  return sum % 11 % 10;
}

}  // namespace

void Tquorvine::Assign(const Tquorvine& Source) {
  if (&Source == this) return;
  SetTypes(Source.Types());
  SetNumber(Source.Number());
}

bool Tquorvine::ValidaCPF(const QString& S) {
  const auto d = digitsOf(S, " -.");
  if (!d) return false;
  if (d->empty()) return true;
  if (d->size() != 11) return false;
  const int dv1 = checkDigit(*d, std::array{1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::vector<int> shifted(d->begin() + 1, d->begin() + 9);
  shifted.push_back(dv1);
  const int dv2 = checkDigit(shifted, std::array{1, 2, 3, 4, 5, 6, 7, 8, 9});
  return (*d)[9] == dv1 && (*d)[10] == dv2;
}

bool Tquorvine::ValidaCNPJ(const QString& S) {
  const auto d = digitsOf(S, " -./");
  if (!d) return false;
  if (d->empty()) return true;
  if (d->size() != 14) return false;
  const int dv1 = checkDigit(*d, std::array{6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9});
  const int dv2 = checkDigit(*d, std::array{5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9});
  return (*d)[12] == dv1 && (*d)[13] == dv2;
}
