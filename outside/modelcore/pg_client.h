// The PostgreSQL client library, loaded at its first use (pg_client.cpp).
#pragma once

#include <string>

namespace modelcore {

// Loads the client library if it is not loaded yet; false, with the reason in *why, when it
// cannot be loaded.
bool PgClientAvailable(std::string* why);

} // namespace modelcore
