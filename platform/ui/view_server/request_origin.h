#pragma once

#include <string>
#include <vector>

namespace ui {

// Whether a request to the device view comes from its own page: exactly one
// Host header, "127.0.0.1:PORT" of the port it listens on, and no Origin
// header or exactly one of "http://127.0.0.1:PORT". Everything else is
// refused: a page of another site open in the same browser (its Origin), a
// name made to point at the loopback address (its Host), a missing or
// doubled header. Header values as the server read them (the blanks around
// them already gone), compared exactly.
bool isOwnRequest(int port, const std::vector<std::string>& hosts, const std::vector<std::string>& origins);

}  // namespace ui
