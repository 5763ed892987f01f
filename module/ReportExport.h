#pragma once
// What the batch exports share: the file format of their formato argument,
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

// Throws platform::Error when arquivo is the same file (device and inode,
// whatever links lead there) as the database that the connection reads or
// one of its journals: the export would replace the database with the report.
void RecusaArquivoDoBanco(data::Connection& conexao, const QString& arquivo);
