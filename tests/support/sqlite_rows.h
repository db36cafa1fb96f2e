#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs one statement on a database file directly (nullopt parameters bind
// NULL); the rows read back as text, "<NULL>" for NULL. A file that cannot be
// opened or a statement that does not compile fails the running test.
std::vector<std::vector<std::string>> sqliteRows(const std::string& path, const std::string& sql,
                                                 const std::vector<std::optional<std::string>>& params = {});
