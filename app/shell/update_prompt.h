#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/alert_view.h"

// The prompt for a newer version of the application, shown by the login
// road and by the version check after an automatic login.

// A version text from a reply; "0" when it is missing or empty.
std::string versionOrZero(std::string version);

// The alert "检测到新版本, 立即更新" under `title`: only "确定" when the update
// is forced, "取消" and "确定" when it is offered.
std::shared_ptr<ui::AlertView> makeUpdateAlert(std::string_view title, std::weak_ptr<ui::AlertViewDelegate> delegate,
                                               bool forced, int tag);

// Hands a newer version's download address, escaped once, to the system, but
// only a web address (http or https with a host): an address from the server
// must not start another application or reach a local file. An empty address
// opens nothing.
void openDownloadAddress(const std::string& address);
