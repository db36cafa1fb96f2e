/*
 * Gives the console commands that play the world around the device: its position, camera,
 * microphone, picture picker, incoming pushes and messaging server. A handler reads numbers
 * through parseNumber and free text through restAfter, then acts on a shared platform object or on
 * the view found on screen. It confirms with print, or returns through Console::error, which marks
 * the command as failed. The handlers capture nothing and keep no state, so what a command sets
 * lives in the platform objects and is still there for the next command.
 */
#include "platform/ui/console/device_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/bundle/settings.h"
#include "platform/camera/camera_scene.h"
#include "platform/camera/image_picker.h"
#include "platform/image/image_codec.h"
#include "platform/location/location.h"
#include "platform/location/location_service.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/media/audio_input.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_console.h"
#include "platform/messaging/message.h"
#include "platform/push/push_service.h"
#include "platform/runtime/clock.h"
#include "platform/store/atomic_file.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/console/console.h"
#include "platform/ui/console/web_commands.h"
#include "platform/ui/driver/view_finder.h"
#include "platform/ui/map_view.h"
#include "platform/ui/menu_controller.h"

namespace ui {

namespace {

// Takes the text as a number if strtod uses it to its last character: "12.5" gives 12.5, while
// "12x" stops at the x and gives nullopt. strtod also reads "nan" and "inf", so a caller has to
// rule those out itself.
std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}


// A user-defaults value as the console shows it: texts as they are,
// switches "true"/"false", dictionaries and lists as JSON.
std::string defaultsText(const platform::Value& value) {
    // A missing key is an answer and not a failure: the command prints "KEY: (none)" and does not
    // count as failed.
    if (value.isAbsent()) return "(none)";
    if (value.isBoolean()) return value.boolValue() ? "true" : "false";
    if (value.isArray() || value.isObject()) return value.toJSON();
    return value.description();
}

}  // namespace

// addCommand replaces a command of the same name, so calling this twice on one console leaves one
// copy of each. The handlers get the console as a parameter and hold no reference to the one
// passed here.
void registerDeviceCommands(Console& console) {
    console.addCommand("defaults", "defaults KEY",
                       "print the user-defaults value of KEY (an entry of the credential store prints (secret))",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() != 1) return c.error("usage: defaults KEY");
                           const std::string& key = line.args[0];
                           // The credential store is asked first and its value is just tested, not
                           // printed. A key found there therefore shows "(secret)" even when the
                           // user defaults have an entry of the same name.
                           if (platform::SecureStore::shared().get(key)) return c.print(key + ": (secret)");
                           c.print(key + ": " + defaultsText(platform::UserDefaults::standard().object(key)));
                       });
    console.addCommand("push", "push TYPE CONTENT", "a custom push message arrives (content_type TYPE)",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() < 2) return c.error("usage: push TYPE CONTENT");
                           // The content is cut from the raw line, so push note {"a": 1} delivers
                           // {"a": 1} with its quotes and blank, although the parser split it into
                           // two words. The content goes first in this call and the type second,
                           // the reverse of the typed order.
                           platform::PushService::shared().injectCustomMessage(line.restAfter(1), line.args[0]);
                           c.print("push " + line.args[0] + " delivered");
                       });
    console.addCommand("location", "location LAT LON | location services on|off | location access always|in-use|denied",
                       "the device is at latitude LAT, longitude LON; its location services are switched on or off; "
                       "the user allows the application its position always, while in use, or never",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // The two word forms are tested before the numbers, because they have
                           // two arguments as a position does; otherwise "services on" would be
                           // reported as a bad position. With a wrong count, as in "location
                           // services", the line falls through to the general usage error.
                           if (line.args.size() == 2 && line.args[0] == "services") {
                               if (line.args[1] != "on" && line.args[1] != "off")
                                   return c.error("usage: location services on|off");
                               platform::LocationDevice::setServicesEnabled(line.args[1] == "on");
                               return c.print("location services " + line.args[1]);
                           }
                           if (line.args.size() == 2 && line.args[0] == "access") {
                               using platform::LocationAuthorization;
                               // The answer is checked against the three words before it is
                               // mapped, since the last branch of the choice below turns whatever
                               // is left into Denied. A new word has to be added in both places.
                               const std::string& answer = line.args[1];
                               if (answer != "always" && answer != "in-use" && answer != "denied")
                                   return c.error("usage: location access always|in-use|denied");
                               platform::LocationDevice::setAuthorization(
                                   answer == "always"   ? LocationAuthorization::AuthorizedAlways
                                   : answer == "in-use" ? LocationAuthorization::AuthorizedWhenInUse
                                                        : LocationAuthorization::Denied);
                               return c.print("location access " + answer);
                           }
                           if (line.args.size() != 2) return c.error("usage: location LAT LON");
                           auto lat = parseNumber(line.args[0]);
                           auto lon = parseNumber(line.args[1]);
                           // The 1000 just fills the point when a word was not a number. Such a
                           // line is refused by the tests on lat and lon, which come before
                           // isValid, so the filler does not reach the device.
                           platform::Coordinate point{lat.value_or(1000), lon.value_or(1000)};
                           if (!lat || !lon || !point.isValid()) return c.error("not a position: " + line.rest);
                           platform::LocationDevice::setCoordinate(point);
                           // Repeats the words as typed, so "location 31.20 121.4" is confirmed
                           // with 31.20 and not with a reformatted number.
                           c.print("location " + line.args[0] + " " + line.args[1]);
                       });
    console.addCommand("map", "map LAT LON", "drag the map on screen so that its centre is at latitude LAT, longitude LON",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() != 2) return c.error("usage: map LAT LON");
                           auto lat = parseNumber(line.args[0]);
                           auto lon = parseNumber(line.args[1]);
                           platform::Coordinate point{lat.value_or(1000), lon.value_or(1000)};
                           // The position is checked before a map is looked for, so a bad number
                           // gets the same message whether or not a map is on screen.
                           if (!lat || !lon || !point.isValid()) return c.error("not a position: " + line.rest);
                           auto map = ViewFinder().byClass<MapView>();
                           if (!map) return c.error("no map is on screen");
                           // userPan can refuse the move. Its result decides between the error and
                           // the confirmation, so a script does not take a refused drag for a done
                           // one.
                           if (!map->state()->userPan(point)) return c.error("the map does not move");
                           c.print("map " + line.args[0] + " " + line.args[1]);
                       });
    console.addCommand("zoom", "zoom N", "pinch the map on screen to zoom level N (3 to 21)",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() != 1) return c.error("usage: zoom N");
                           auto level = parseNumber(line.args[0]);
                           // "nan" and "inf" get through parseNumber and are stopped here. The
                           // range from 3 to 21 is not tested in this handler; a finite number
                           // outside it is passed on to userZoom.
                           if (!level || !std::isfinite(*level)) return c.error("not a zoom level: " + line.rest);
                           auto map = ViewFinder().byClass<MapView>();
                           if (!map) return c.error("no map is on screen");
                           if (!map->state()->userZoom(*level)) return c.error("the map does not zoom");
                           char shown[32];
                           // Shows the level the map reports after the pinch, not the typed one.
                           // %g drops trailing zeros, so 15.0 prints as 15 and 15.5 stays 15.5;
                           // its six significant digits fit well within 32 bytes, even with sign
                           // and exponent.
                           std::snprintf(shown, sizeof shown, "%g", map->zoomLevel());
                           c.print(std::string("zoom ") + shown);
                       });
    console.addCommand("geocode", "geocode LAT LON ADDRESS",
                       "the geocoder knows ADDRESS for the point at latitude LAT, longitude LON (within 50 m)",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // Three is the least count, not the exact one: an address of several
                           // words needs no quotes. In "geocode 31.2 121.4 12 Long Road" the
                           // address is "12 Long Road", taken by restAfter(2).
                           if (line.args.size() < 3) return c.error("usage: geocode LAT LON ADDRESS");
                           auto lat = parseNumber(line.args[0]);
                           auto lon = parseNumber(line.args[1]);
                           platform::Coordinate point{lat.value_or(1000), lon.value_or(1000)};
                           // Names the two number words alone, because line.rest would include the
                           // address as well.
                           if (!lat || !lon || !point.isValid()) return c.error("not a position: " + line.args[0] + " " + line.args[1]);
                           platform::ReverseGeocodeResult result;
                           // The answer is stored as a successful result for this point, with the
                           // typed address serving as both address and name.
                           result.errorCode = platform::kGeocodeSuccess;
                           result.location = point;
                           result.address = line.restAfter(2);
                           result.name = result.address;
                           platform::ReverseGeocoder::answer(point, result);
                           c.print("geocode " + line.args[0] + " " + line.args[1] + " " + result.address);
                       });
    console.addCommand("scan", "scan TEXT", "a QR code with TEXT is held up to the camera",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // Takes the whole text after the name less one pair of quotes, so scan
                           // a b and scan "a b" show the same code. An empty pair of quotes leaves
                           // nothing and gets the usage error.
                           std::string text = line.restAfter(0);
                           if (text.empty()) return c.error("usage: scan TEXT");
                           std::size_t outputs = platform::CameraScene::showCode(text);
                           // showCode returns how many outputs took the code. Zero is an error, so
                           // that a script notices a scan nobody received.
                           if (outputs == 0) return c.error("no camera is running");
                           c.print("scanned \"" + text + "\"");
                       });
    console.addCommand("camera-frame", "camera-frame FILE.png",
                       "the running camera delivers the picture in FILE (PNG or JPEG) as one video frame",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() != 1) return c.error("usage: camera-frame FILE.png");
                           // Reading, decoding and converting form a chain in which a failed step
                           // leaves the next one empty. A missing file, a file that is no picture
                           // and a picture that makes no frame therefore end in the one error
                           // below.
                           const auto bytes = platform::readFile(line.args[0]);
                           const auto picture = bytes ? platform::decodeImage(
                                                            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()})
                                                      : std::nullopt;
                           auto frame = picture ? platform::VideoFrame::fromBitmap(*picture) : std::nullopt;
                           if (!frame) return c.error("cannot read a picture of at least 2 × 2 pixels from " + line.args[0]);
                           // The frame is stamped with the platform's clock just before it is
                           // shown, so its time is that of the delivery and not of the file.
                           frame->timestamp = platform::now();
                           const std::size_t outputs = platform::CameraScene::showFrame(*frame);
                           if (outputs == 0) return c.error("no camera is running that takes this frame now");
                           // The size printed is the frame's, read after the conversion, and not
                           // that of the decoded picture.
                           c.print("camera frame " + std::to_string(frame->width) + "x" + std::to_string(frame->height));
                       });
    console.addCommand("pick", "pick FILE.png | pick MOVIE.mp4 | pick cancel",
                       "answers the picture picker on screen with a PNG or JPEG file or a movie, or cancels it",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // The whole rest is the file name, so a path with blanks works without
                           // quotes.
                           std::string what = line.restAfter(0);
                           if (what.empty()) return c.error("usage: pick FILE.png | pick MOVIE.mp4 | pick cancel");
                           auto picker = platform::ImagePicker::presented();
                           if (!picker) return c.error("no picture picker is on screen");
                           // Tested before the file attempts, so the word cancel is not tried as a
                           // file name; a file called that is reached as ./cancel. As the picker
                           // was looked up first, cancelling with none on screen is an error.
                           if (what == "cancel") {
                               picker->cancel();
                               return c.print("picker cancelled");
                           }
                           // A picture where pictures are asked for, else a movie.
                           if (!picker->pickImageFile(what) && !picker->pickMovie(what))
                               return c.error("cannot pick " + what);
                           c.print("picked " + what);
                       });
    // The microphone: a tone the recorders take in as their clock runs.
    console.addCommand("mic", "mic tone SECONDS",
                       "the microphone hears a 440 Hz tone of SECONDS (up to 3600), after what it heard before",
                       [](Console& c, const ConsoleCommandLine& line) {
                           if (line.args.size() != 2 || line.args[0] != "tone") return c.error("usage: mic tone SECONDS");
                           auto seconds = parseNumber(line.args[1]);
                           // Written as !(x > 0) so that "nan", for which each comparison is
                           // false, is refused together with zero and negative numbers. "inf"
                           // fails the upper limit.
                           if (!seconds || !(*seconds > 0) || *seconds > 3600)
                               return c.error("usage: mic tone SECONDS (more than 0, up to 3600)");
                           // At this rate the longest tone comes to 3600 × 8000 = 28,800,000
                           // samples.
                           constexpr int kRate = 8000;  // voice clips are 8 kHz
                           platform::AudioInput::pushTone(440, *seconds, kRate);
                           c.print("the microphone hears a tone of " + line.args[1] + " s");
                       });
    // The messaging client as a chat screen drives it, for scripts that try
    // messaging between programs before such a screen exists.
    console.addCommand("im", "im send TO TEXT | im messages CHATTER",
                       "the messaging client: send a text message as the signed-in account, or print the "
                       "stored messages of the conversation with CHATTER",
                       [](Console& c, const ConsoleCommandLine& line) {
                           auto client = platform::im::Client::shared();
                           // Comes before the words are looked at, so while logged out even a
                           // mistyped im command reports the missing login instead of the usage.
                           if (!client->account().isLoggedIn()) return c.error("the messaging client is not logged in");
                           const std::string what = line.args.empty() ? std::string() : line.args[0];
                           // Three or more arguments let the text go unquoted: "im send bob see
                           // you at 5" sends "see you at 5".
                           if (what == "send" && line.args.size() >= 3) {
                               auto message = platform::im::Message::create(
                                   line.args[1], {platform::im::MessageBody::text(line.restAfter(2))});
                               client->chat().sendMessage(message);
                               // Says "sending" because the handler does not look at the outcome;
                               // the line confirms that the message was handed to the chat, not
                               // that it arrived.
                               return c.print("im: sending to " + line.args[1]);
                           }
                           if (what == "messages" && line.args.size() == 2) {
                               auto conversation = client->chat().conversationForChatter(line.args[1], false);
                               // The largest long long as the bound keeps messages from being left
                               // out as too new. A chatter without a conversation gives an empty
                               // list, which prints "im: 0 messages" and is no error. The count
                               // printed is that of the loaded list, for which 100 are asked, so
                               // it need not be the length of the conversation.
                               auto list = conversation ? conversation->loadMessagesBefore(std::numeric_limits<long long>::max(), 100)
                                                        : std::vector<std::shared_ptr<platform::im::Message>>{};
                               for (const auto& m : list) {
                                   auto body = m->firstBody();
                                   // A message without a body still gets its line, with nothing
                                   // after the sender, so the lines agree with the count printed
                                   // last.
                                   c.print("im: " + m->from() + ": " + (body ? body->text() : std::string()));
                               }
                               return c.print("im: " + std::to_string(list.size()) + " messages");
                           }
                           // Reached by a bare "im", by an unknown word and by a known word with
                           // the wrong number of arguments.
                           c.error("usage: im send TO TEXT | im messages CHATTER");
                       });
    // The edit menu on screen and the phone held to the ear.
    console.addCommand("menu", "menu ITEM", "press an item (by its title) of the menu on screen",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // Uses the rest as typed, unlike the commands that go through
                           // restAfter: "menu Select All" needs no quotes, and quotes would count
                           // as part of the title.
                           if (line.rest.empty()) return c.error("usage: menu ITEM");
                           // Asked before pressing, so that a missing menu and a missing item give
                           // different errors.
                           if (!ui::MenuController::shared().isMenuVisible()) return c.error("no menu on screen");
                           if (!ui::MenuController::shared().pressItem(line.rest))
                               return c.error("the menu has no item " + line.rest);
                           c.print("pressed " + line.rest);
                       });
    console.addCommand("proximity", "proximity near|far",
                       "the phone is held to the ear (near) or taken away from it (far)",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // Other words are refused here, because the comparison with "near"
                           // below would turn them into far.
                           if (line.args.size() != 1 || (line.args[0] != "near" && line.args[0] != "far"))
                               return c.error("usage: proximity near|far");
                           platform::im::Client::shared()->device().setProximityState(line.args[0] == "near");
                           c.print("proximity " + line.args[0]);
                       });
    console.addCommand("hub", "hub COMMAND ...",
                       "the messaging server (the in-process hub, or the server the program is connected to): "
                       "register NAME PASSWORD, remove NAME, accounts, drop NAME, restore NAME, online NAME, "
                       "pending NAME, inject NAME EVENT [JSON]",
                       [](Console& c, const ConsoleCommandLine& line) {
                           // The command goes on as one string, so JSON at its end keeps its
                           // quotes and blanks.
                           std::string command = line.restAfter(0);
                           if (command.empty()) return c.error("usage: hub COMMAND ...");
                           // The hub the application's client talks to: in the process
                           // or in the messaging server it is connected to.
                           // A server process takes it only with its admin token, which the
                           // settings of a program pointed at the sandbox carry.
                           std::string answer = platform::im::runHubCommand(
                               *platform::im::Client::shared()->transport(), command,
                               platform::Settings::shared().string("messagingAdminToken"));
                           // The hub reports failure as text that begins with "error: ". Those 7
                           // characters are cut off because Console::error writes the same prefix
                           // itself, and passing the failure through it also marks the command as
                           // failed.
                           if (answer.rfind("error: ", 0) == 0) return c.error(answer.substr(7));
                           c.print("hub: " + answer);
                       });
    // Runs last, so a web command with the name of one added above would replace it.
    registerWebCommands(console);
}

}  // namespace ui
