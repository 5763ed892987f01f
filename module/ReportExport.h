#pragma once
// What the batch exports share: the file format of their formato argument.
#include <cstdint>

#include "reports/U_RRastreabilidadeDesossaRelatorio.h"

// 0 PDF, 1 archive, 2 CSV, 3 XLSX; another value throws platform::Error.
TFormatoArquivo FormatoArquivo(std::int32_t formato);

// The formato of RastreioExportaRelatorio that prints to a queue, not a file.
constexpr std::int32_t kFormatoImpressora = 4;
