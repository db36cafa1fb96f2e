#pragma once

#include <string>

// How every web view of the application shows a page script's alert: a
// system alert without a title, the text as message and the one button
// "确定", which only closes it.
void showWebPageAlert(const std::string& message);
