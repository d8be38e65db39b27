#pragma once
// Stored passwords are libsodium crypto_pwhash_str hashes; nothing stores or
// shows a password as typed.
#include <QString>

QString HashPassword(const QString& plain);
bool VerifyPassword(const QString& plain, const QString& storedHash);
// Tests use libsodium's minimum limits so that hashing stays quick.
void SetFastPasswordHashing(bool fast);
