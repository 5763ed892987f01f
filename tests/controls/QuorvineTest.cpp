// The CPF and CNPJ checks and the options' assignment.
#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <cstdint>

#include "controls/Quorvine.h"

namespace {

TEST(Quorvine, CpfCases) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"123.456.789-09", true},   // formatted
      {"12345678909", true},      // bare
      {" 123 456 789 09 ", true}, // blanks anywhere
      {"1.2.3.4.5.6.7.8.9.0.9", true},
      {"123.456.789-08", false},  // wrong second check digit
      {"123.456.789-19", false},  // wrong first check digit
      {"123/456/789-09", false},  // a slash is no CPF separator
      {"123.456.789-0a", false},
      {"", true},
      {" .-. ", true},            // separators only: no digits to check
      {"1234567890", false},      // ten digits
      {"123456789090", false},    // twelve digits
      {"00000000000", true},      // repeated digits pass
      {"11111111111", true},
      {"99999999999", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Tquorvine::ValidaCPF(c.text), c.valid) << c.text;
}

TEST(Quorvine, CnpjCases) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"11.222.333/0001-81", true},  // formatted
      {"11222333000181", true},      // bare
      {"11 222 333 0001 81", true},
      {"11.222.333/0001-82", false}, // wrong second check digit
      {"11.222.333/0001-71", false}, // wrong first check digit
      {"11.222.333/0001-8A", false}, // a letter
      {"A11222333000181", false},
      {"11,222,333/0001-81", false}, // a comma is no separator
      {"", true},
      {"./- ", true},
      {"1122233300018", false},      // thirteen digits
      {"112223330001811", false},    // fifteen digits
      {"00000000000000", true},      // of the repetitions only zeros pass
      {"11111111111111", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Tquorvine::ValidaCNPJ(c.text), c.valid) << c.text;
}

// Check digit by the published modulo-11 rule: weighted sum with the given
// (descending) weights; a remainder below 2 gives 0, else 11 minus it.
template <std::size_t N>
int publishedCheckDigit(const std::array<int, N>& digits, const std::array<int, N>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += digits[i] * weights[i];
  const int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

// Numbers made from a simple pseudo-random sequence, completed with their
// check digits, written bare, formatted and with a wrong last digit.
TEST(Quorvine, IndependentlyGeneratedNumbers) {
  std::uint32_t seed = 20240607;
  auto nextDigit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 16) % 10);
  };
  for (int n = 0; n < 200; ++n) {
    std::array<int, 9> base{};
    for (int& d : base) d = nextDigit();
    std::array<int, 10> withFirst{};
    std::copy(base.begin(), base.end(), withFirst.begin());
    withFirst[9] = publishedCheckDigit(base, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int second = publishedCheckDigit(withFirst, std::array{11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    QString bare;
    for (int d : withFirst) bare += QChar('0' + d);
    bare += QChar('0' + second);
    const QString formatted = bare.mid(0, 3) + "." + bare.mid(3, 3) + "." + bare.mid(6, 3) + "-" + bare.mid(9);
    QString wrong = bare;
    wrong[10] = QChar('0' + (second + 1) % 10);
    EXPECT_TRUE(Tquorvine::ValidaCPF(bare)) << bare.toStdString();
    EXPECT_TRUE(Tquorvine::ValidaCPF(formatted)) << formatted.toStdString();
    EXPECT_FALSE(Tquorvine::ValidaCPF(wrong)) << wrong.toStdString();
  }
  for (int n = 0; n < 200; ++n) {
    std::array<int, 12> base{};
    for (int& d : base) d = nextDigit();
    std::array<int, 13> withFirst{};
    std::copy(base.begin(), base.end(), withFirst.begin());
    withFirst[12] = publishedCheckDigit(base, std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int second = publishedCheckDigit(withFirst, std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    QString bare;
    for (int d : withFirst) bare += QChar('0' + d);
    bare += QChar('0' + second);
    const QString formatted =
        bare.mid(0, 2) + "." + bare.mid(2, 3) + "." + bare.mid(5, 3) + "/" + bare.mid(8, 4) + "-" + bare.mid(12);
    QString wrong = bare;
    wrong[12] = QChar('0' + (withFirst[12] + 1) % 10);
    EXPECT_TRUE(Tquorvine::ValidaCNPJ(bare)) << bare.toStdString();
    EXPECT_TRUE(Tquorvine::ValidaCNPJ(formatted)) << formatted.toStdString();
    EXPECT_FALSE(Tquorvine::ValidaCNPJ(wrong)) << wrong.toStdString();
  }
}

TEST(Quorvine, AssignCopiesTypesAndNumberOnly) {
  Tquorvine source, target;
  source.SetTypes(TTipo::Cnpj);
  source.SetNumber(true);
  source.SetValidate(true);
  target.Assign(source);
  EXPECT_EQ(target.Types(), TTipo::Cnpj);
  EXPECT_TRUE(target.Number());
  EXPECT_FALSE(target.Validate());
}

}  // namespace
