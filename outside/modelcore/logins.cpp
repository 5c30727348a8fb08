// Password hashes of the SQLite login store: salted Argon2id hashes in libsodium's string form,
// and wiping of password copies.
#include <sodium.h>

#include "outside/modelcore/core.h"

namespace modelcore {
namespace {

unsigned long g_passwordChecks = 0;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool HashPassword(const std::string& password, std::string* hash) {
    if (!SodiumReady()) return false;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    *hash = out;
    return true;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    ++g_passwordChecks;
    char stored[crypto_pwhash_STRBYTES] = {};
    hash.copy(stored, hash.size());
    return crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0;
}

unsigned long PasswordChecks() {
    return g_passwordChecks;
}

void WipeString(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace modelcore
