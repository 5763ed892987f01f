#pragma once
// What the batch exports share: the file format of their formato argument,
// the report window's filters from the arguments of the report's exports,
// and the refusal of a file that would replace the database being read.
#include <QString>
#include <cstdint>

#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

namespace data {
class Connection;
}

// 0 PDF, 1 archive, 2 CSV, 3 XLSX; another value throws platform::Error.
TFormatoArquivo FormatoArquivo(std::int32_t formato);

// The formato of RastreioExportaRelatorio that prints to a queue, not a file.
constexpr std::int32_t kFormatoImpressora = 4;

// The filters as the report window would hold them for the arguments of
// RastreioExportaRelatorio (see ModuleExports.h): a period, slaughter date or
// box given (non-null) ticks its check box; a text that is no date or number
// reads as an empty edit, which the window's checks then refuse.
TFiltrosRastreabilidade FiltrosDoRelatorio(double linha, double ordem, const char* periodoInicial,
                                           const char* periodoFinal, const char* dataAbate, const char* numeroCaixa);

// Throws platform::Error when arquivo is the same file (device and inode,
// whatever links lead there) as the database that the connection reads or
// one of its journals: the export would replace the database with the report.
void RecusaArquivoDoBanco(data::Connection& conexao, const QString& arquivo);
