#pragma once
// A small suite database for the recall trace. Animal A (document 105001,
// producer 1, farm 1, slaughtered 04/03/2024 in sequence 3) has meat in three
// boxes of two production orders: box 7001 (two weighings, order 100), box
// 7002 (one weighing, order 100) and box 7003 (one weighing, order 101).
// Animal B (document 105002, producer 2, farm 2, same day, sequence 4) shares
// box 7002. Animal C (no document: a purchase order without a documented
// reception, producer 1, farm 1, 05/03/2024, sequence 1) shares box 7003. A
// received traced item carrying document 105001 (slaughtered 28/02/2024,
// sequence 7) fills box 7004 of order 101. Animal A also lies in box 7005 of
// order 300, whose company the account may not see.
//
// Boxes 7001 and 7002 sit in "Câmara 1" on pallet 1 at "Rua A-01"; box 7003
// in "Câmara 2" without a pallet; box 7004 in no chamber.
#include <QString>
#include <QStringList>
#include <memory>

#include "embedded_db/server/Database.h"

namespace reversa_test {

// The fixture in memory, role enabled, session company 1.
std::unique_ptr<embedded::Database> bancoReversa();
// The same written to a file.
void gravaBancoReversa(const QString& path);

}  // namespace reversa_test
