#pragma once
// The steps of the session set-up that runs at every connect, in their
// order: the suite's database role, the session's national-language
// parameters, the current company. Each step is one statement on a query
// bound to the connection being set up; a failing step throws its
// DatabaseError. The session module runs them all on one temporary query;
// an administrator's connection check runs them one by one and reports each.
#include <span>

#include "data_access/Query.h"

namespace sessao {

struct PassoDaSessao {
  const char* nome;  // "role", "national-language parameters", "company"
  void (*executa)(data::Query& consulta, const data::Connection& conexao);
};

std::span<const PassoDaSessao> PassosDaSessao();

}  // namespace sessao
