#pragma once
// The database drivers the module offers, registered with the data access
// layer (data_access/DriverRegistry.h): the embedded suite database and the
// server driver through ODBC. The session module registers them when it is
// made, before its connection can open; registering again changes nothing.
void registerDatabaseDrivers();
