/*
 * Registers a console command that fakes an incoming cellular call through PhoneCallMonitor and
 * prints the count that simulateCall returns.
 */
#include "app/chat/frame/call/call_console_commands.h"

#include <string>

#include "platform/device/phone_call_monitor.h"
#include "platform/ui/console/console.h"

void registerCallConsoleCommands(ui::Console& console) {
    console.addCommand("phone-call", "phone-call", "an incoming cellular call reaches the phone",
                       [](ui::Console& c, const ui::ConsoleCommandLine& line) {
                           // The command takes no arguments, so anything after its name gives the
                           // usage error and simulates no call.
                           if (!line.args.empty()) return c.error("usage: phone-call");
                           const auto told = platform::PhoneCallMonitor::simulateCall(platform::PhoneCallState::Incoming);
                           c.print("incoming cellular call (" + std::to_string(told) + " watchers)");
                       });
}
