#pragma once
// A small suite database for the traceability check: one weighing for each
// reason the report leaves a weighing out (the links of the animal's
// documents and of the purchase order one by one), one printed twice, one
// animal with two chamber-opening rows for a half, and boxes without a
// chamber, a pallet, a warehouse address or a number.
//
// Weighing n has the label "PES", n in eleven digits, then the carcass side:
// "PES00000000001A". Production order (tabela_pcp) 100 of line 10 holds
// weighings 1 to 11 and 15 to 25; 101 (line 10) has a production order
// without a date (weighing 14); 102 a line that is not registered (13); 103
// a company that is not registered (12); 104 (line 10) animal 16, with two
// chamber-opening rows for half A (weighing 26 on half A, 27 on half B).
// The boxes 7002 (no chamber), 7003 (no pallet), 7006 (a pallet without an
// address) and one without a number are items of order 100; box 7001 is
// complete.
#include <QString>

namespace conferencia_test {

// The label of weighing n.
QString etiqueta(int numero, char lado = 'A');

// The fixture written to a file, for a session to open.
void gravaBancoConferencia(const QString& path);

}  // namespace conferencia_test
