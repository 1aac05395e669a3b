#pragma once

namespace backend::bench {

// Starts a PostgreSQL server and `servers` lumivale-server processes on one database, holds
// `listeners` idle streams spread over them from several client processes (each process has its
// own descriptor limit), and times one write made on the first server until every listener on every
// server has it. Prints the figures.
void ListenersAcrossServers(int listeners, int servers);

} // namespace backend::bench
