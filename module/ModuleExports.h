#pragma once
// The module's C-linkage entry points: the only symbols the shared library
// exports (see exports.map).
//
// How a failure reaches the host. The entry points return nothing, as the
// host declares them. An error inside one of them ends the call and is kept
// as the call's failure instead of unwinding into the host (which would end
// the host process): the host asks RastreioUltimoErro right after a call to
// tell success from failure and to read the database's message. Every entry
// point clears the previous failure when it starts.
//
// The module works on one thread, the one that loaded it: a call of any entry
// point from another thread is refused without running (the module's state
// is left as it was), and RastreioUltimoErro on that thread says so; the
// batch exports return 2 then.
#include <cstdint>

#define RASTREIO_EXPORT extern "C" __attribute__((visibility("default")))

// Hands over the connection text and opens the connection. The first two
// arguments are ignored.
RASTREIO_EXPORT void DBSyncXE(std::int32_t reservado1, std::int32_t reservado2, const char* textoConexao);
// Sets the company of the open session.
RASTREIO_EXPORT void SetEmpresa(double codigoEmpresa);
// Releases the module; the host's last call before unloading it.
RASTREIO_EXPORT void LibExit();
// Opens the report window "Rastreabilidade Desossa": modal (any value but
// 0) after checking the server's clock against the local one, or without
// waiting. The first argument is ignored.
RASTREIO_EXPORT void Ex_F_RRastreabilidadeDesossa(std::int32_t reservado, std::uint8_t modal);
// Opens the recall trace window "Rastreabilidade Reversa" as the report
// window is opened: modal (after the clock check) when modal is not 0.
RASTREIO_EXPORT void Ex_F_RRastreabilidadeReversa(std::int32_t reservado, std::uint8_t modal);

// 0 when the latest entry-point call succeeded. Otherwise the length in bytes
// of its failure message (UTF-8), of which the first size - 1 bytes are copied
// into buffer, zero-terminated (buffer may be null when size is 0).
RASTREIO_EXPORT std::int32_t RastreioUltimoErro(char* buffer, std::int32_t size);

// Runs the report without a window, straight to a file or to a print queue,
// on the connection that DBSyncXE opened. The filters are those of the report
// window:
//   linha             the production line: one of the window's line list
//                     (the active lines of the companies the account may
//                     see); any other line, 0 included, is refused (1);
//   ordem             the production order (0 = every one);
//   periodoInicial,   the production period as "dd/mm/yyyy" texts: the
//   periodoFinal      filter is on when either is given (non-null), and a
//                     missing, empty or invalid text reads as no date;
//   dataAbate         the slaughter date, likewise (null = off);
//   numeroCaixa       the box number as text (null = off).
// formato 0 writes a PDF, 1 an archive, 2 the report's rows as CSV and 3 as
// XLSX to the file whose path (UTF-8) is arquivo; formato 4 prints every page
// once, landscape A4, titled "Report", on the print queue that arquivo names
// (null, empty or "Default": the system's default printer), without the
// print dialog.
// Returns 0 when the file is written or the spooler took the job; 1 when the
// window's checks refuse the filters (the warning's text is the call's
// failure; nothing is run, written or printed); 2 for any other failure,
// among them a printer that is missing, unknown, not accepting jobs or
// refusing the job (no job is left then),
// and a file that is the database being read (its file or a journal, through
// links too), which is never written.
RASTREIO_EXPORT std::int32_t RastreioExportaRelatorio(double linha, double ordem, const char* periodoInicial,
                                                      const char* periodoFinal, const char* dataAbate,
                                                      const char* numeroCaixa, const char* arquivo,
                                                      std::int32_t formato);
// The same run grouped by product: the same arguments and results, the rows
// ordered by product code (then as the report orders them), one group, one
// total and one box section per product, and "Agrupado por produto" in the
// page header. The CSV and XLSX rows come in that order too.
RASTREIO_EXPORT std::int32_t RastreioExportaRelatorioPorProduto(double linha, double ordem, const char* periodoInicial,
                                                                const char* periodoFinal, const char* dataAbate,
                                                                const char* numeroCaixa, const char* arquivo,
                                                                std::int32_t formato);

// The traceability check "Conferência de Rastreabilidade" for the report's
// filters (the arguments as for RastreioExportaRelatorio) straight to a
// file, on the connection that DBSyncXE opened: every weighing of the
// matching production orders printed once, more than once or not at all
// (with the reason), the carcass halves whose chamber-opening rows make the
// report fail and the boxes its box section leaves out. formato 0 writes a
// PDF, 1 an archive, 2 the weighings of its lists as CSV and 3 as XLSX.
// Returns 0 when the file is written; 1 when the report window's checks
// refuse the filters (their message is the call's failure; nothing runs or
// is written); 2 for another failure.
RASTREIO_EXPORT std::int32_t RastreioExportaConferencia(double linha, double ordem, const char* periodoInicial,
                                                        const char* periodoFinal, const char* dataAbate,
                                                        const char* numeroCaixa, const char* arquivo,
                                                        std::int32_t formato);

// The recall trace "Rastreabilidade Reversa" without a window, straight to a
// file, on the connection that DBSyncXE opened. Each filter is a text, null
// (or empty) for off: numeroDia the identification document number;
// dataAbate the slaughter date "dd/mm/yyyy" with, optionally, sequencia the
// slaughter sequence; produtor and propriedade the producer's and the
// farm's numbers; abateInicial and abateFinal the slaughter period (on when
// either is given). formato as for RastreioExportaRelatorio. Returns 0 when
// the file is written with the boxes found; 3 when it is written but nothing
// was found (the call's failure then says so); 1 when the window's checks
// refuse the filters (their message is the call's failure; nothing runs or
// is written); 2 for another failure.
RASTREIO_EXPORT std::int32_t RastreioExportaReversa(const char* numeroDia, const char* dataAbate, const char* sequencia,
                                                    const char* produtor, const char* propriedade,
                                                    const char* abateInicial, const char* abateFinal,
                                                    const char* arquivo, std::int32_t formato);
