#pragma once

#include <string>

// Pieces of console scripts for the built program, and readers of what it
// printed back.

// The lines that take a first run through the guide to the login screen.
std::string firstRunToLoginScreen();

// The lines of a first run up to the logged-in frame: the guide, the login
// with `account` and `password`, and `back`, which takes the whole city in
// the region chooser a new user meets over the home page.
std::string firstRunLogIn(const std::string& account, const std::string& password);

// The outline printed by the n-th "screen" command (0-based); empty when
// there was none.
std::string screenAt(const std::string& out, int n);

// The output from the echo of `command` on (empty when it never ran).
std::string after(const std::string& out, const std::string& command);

// The output from the echo of `from` up to the next echo of `to`.
std::string between(const std::string& out, const std::string& from, const std::string& to);
