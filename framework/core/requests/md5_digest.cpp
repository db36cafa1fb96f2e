/*
 * Hashes the text before its first NUL; without one, find gives npos and substr keeps the whole
 * text.
 */
#include "framework/core/requests/md5_digest.h"

#include "platform/crypto/digest.h"

std::string md5Digest::MD5Digest(std::string_view text) {
    return platform::md5Hex(text.substr(0, text.find('\0')));
}
