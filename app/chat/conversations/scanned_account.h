#pragma once

#include <optional>
#include <string>

// The account a scanned QR text names: the part after the first "id=" (up
// to a second "id=", if any) when it is exactly 8 characters (UTF-16
// units) long; nothing otherwise, an empty text included.
std::optional<std::string> scannedAccount(const std::string& text);
