/*
 * Adds a console command that answers a waiting payment app on the user's behalf. The single
 * argument is turned into an answer by answerNamed and handed to answerWaiting; a wrong argument
 * or a refused answer ends in an error line instead of the confirmation.
 */
#include "platform/payapps/pay_app_console.h"

#include <string>

#include "platform/payapps/pay_apps.h"
#include "platform/ui/console/console.h"

namespace platform::payapps {

void registerPayAppCommand(ui::Console& console) {
    console.addCommand("pay-app", "pay-app success|cancel|fail|processing",
                       "answer the payment app (Alipay, WeChat Pay) that waits for the user",
                       [](ui::Console& console, const ui::ConsoleCommandLine& line) {
                           const auto answer = line.args.size() == 1 ? answerNamed(line.args[0]) : std::nullopt;
                           if (!answer) {
                               console.error("pay-app takes one of success, cancel, fail, processing");
                               return;
                           }
                           // Fetched before the answer is given, so that the confirmation names
                           // the app that was waiting at that moment.
                           const std::string app = waitingApp().value_or("");
                           std::string why;
                           if (!answerWaiting(*answer, &why)) {
                               console.error(why);
                               return;
                           }
                           console.print("pay-app: " + app + " answered " + line.args[0]);
                       });
}

}  // namespace platform::payapps
