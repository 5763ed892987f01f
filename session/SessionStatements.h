#pragma once
// The statements that the session runs on the suite's database, exactly as the
// suite's server expects them.
#include <QString>

namespace sessao {

// Followed by the role password (see SenhasDaSessao.h).
inline const QString kSqlSetRolePrefix = QStringLiteral("SET ROLE KALMO_USER IDENTIFIED BY ");
inline const QString kSqlSetNls = QStringLiteral("BEGIN KALMO.SET_NLS_PARAMETERS; END;");
inline const QString kSqlSetEmpresa = QStringLiteral("BEGIN KALMO.PKG_KALMO.SET_EMPRESA(:empresa); END;");
inline const QString kSqlDataHoraServidor = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
inline const QString kSqlLogotipoLinha1 = QStringLiteral("SELECT LOGOTIPO FROM KALMO_FIS.EMPRESA");
inline const QString kSqlLogotipoLinha2 = QStringLiteral(" WHERE CODIGO_EMPRESA = KALMO.PKG_KALMO.GET_EMPRESA");

}  // namespace sessao
