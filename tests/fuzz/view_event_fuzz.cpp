// The device view's request bodies: whatever a page sends, an accepted
// touch or wheel point lies on the screen, an accepted text is UTF-8 within
// its bound, and an accepted console line is one line.
#include <cmath>
#include <variant>

#include "platform/text/utf16.h"
#include "platform/ui/view_server/view_event.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr ui::Size kScreen{320, 568};

void checkPoint(ui::Point p) {
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    FUZZ_CHECK(p.x >= 0 && p.y >= 0 && p.x < kScreen.width && p.y < kScreen.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::text(data, size);
    std::string error;
    if (auto touch = ui::ViewEventReader::touch(body, kScreen, &error)) {
        const auto& event = std::get<ui::TouchEvent>(*touch);
        if (event.phase != ui::TouchEvent::Phase::Cancel) checkPoint(event.location);
    }
    if (auto wheel = ui::ViewEventReader::wheel(body, kScreen, &error)) {
        const auto& event = std::get<ui::WheelEvent>(*wheel);
        checkPoint(event.location);
        FUZZ_CHECK(std::fabs(event.dx) <= ui::ViewEventReader::kLongestWheelStep);
        FUZZ_CHECK(std::fabs(event.dy) <= ui::ViewEventReader::kLongestWheelStep);
    }
    if (auto key = ui::ViewEventReader::key(body, &error)) {
        const auto& event = std::get<ui::KeyEvent>(*key);
        FUZZ_CHECK(event.text.size() <= ui::ViewEventReader::kLongestText && platform::isValidUtf8(event.text));
    }
    if (auto line = ui::ViewEventReader::commandLine(body, &error)) {
        FUZZ_CHECK(line->find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(line->size() <= ui::ViewEventReader::kLongestText && platform::isValidUtf8(*line));
    }
    return 0;
}
