/*
 * Hashes and checks passwords with libsodium's crypto_pwhash_str, starting the library once on
 * first use. A file-wide flag set by SetFastPasswordHashing picks the minimum or the interactive
 * cost limits for later hashes. Verification takes its limits from the stored string, so hashes
 * made under either setting still verify.
 */
#include "shell/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace {
bool g_fast = false;
void ensureInit()
{
    // The static local runs sodium_init only once, and a failure is remembered, so every later
    // call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

void SetFastPasswordHashing(bool fast) { g_fast = fast; }

QString HashPassword(const QString& plain)
{
    ensureInit();
    QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // Wipes the UTF-8 copy of the typed password before the hash is returned.
    sodium_memzero(pw.data(), static_cast<size_t>(pw.size()));
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& plain, const QString& storedHash)
{
    ensureInit();
    QByteArray h = storedHash.trimmed().toLatin1();
    // An empty hash, or one too long to fit crypto_pwhash_STRBYTES with its closing zero, fails
    // without calling libsodium.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    QByteArray pw = plain.toUtf8();
    bool ok = crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
    sodium_memzero(pw.data(), static_cast<size_t>(pw.size()));
    return ok;
}
