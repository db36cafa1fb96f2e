// The search service's geometry texts as the route overlays read them: as
// many coordinates as half the parts between separators, every one finite.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/maps/common_utility.h"
#include "tests/fuzz/fuzz_support.h"

// Works out independently how many coordinates a text should give, then compares that with what
// coordinatesForString returns and reports through count. The expected number comes from a copy of
// the text in which the chosen token is turned into commas; the parsers themselves get the
// untouched text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the token: none, ",", ";" or "||".
    static const std::optional<std::string_view> tokens[] = {std::nullopt, ",", ";", "||"};
    const auto token = tokens[data[0] % 4];
    const auto text = fuzz::text(data + 1, size - 1);

    std::string commas(text);
    // Existing commas stay, so both characters separate under this token: "1,2;3,4" has four parts
    // and gives two coordinates.
    if (token == ";") std::replace(commas.begin(), commas.end(), ';', ',');
    if (token == "||") {
        std::string replaced;
        // Pairs are taken from the left without overlap, so "|||" becomes ",|" and a single bar
        // stays part of its number.
        for (std::size_t at = 0; at < commas.size();)
            if (commas.compare(at, 2, "||") == 0) {
                replaced += ',';
                at += 2;
            } else {
                replaced += commas[at++];
            }
        commas = replaced;
    }
    const std::size_t parts = 1 + static_cast<std::size_t>(std::count(commas.begin(), commas.end(), ','));

    std::size_t count = 0;
    const auto coordinates = CommonUtility::coordinatesForString(text, &count, token);
    // Integer division drops an unpaired last part: three parts give one coordinate, and empty
    // text, which is one part, gives none.
    FUZZ_CHECK(coordinates && count == coordinates->size() && count == parts / 2);
    for (const auto& c : *coordinates) FUZZ_CHECK(std::isfinite(c.latitude) && std::isfinite(c.longitude));

    // The line may hold fewer points than the separators allow, but not more, so this is an upper
    // bound rather than an equality.
    if (auto line = CommonUtility::polylineForCoordinateString(text))
        FUZZ_CHECK(line->points().size() <=
                   (static_cast<std::size_t>(std::count(text.begin(), text.end(), ';') +
                                             std::count(text.begin(), text.end(), ',')) + 1u) / 2);
    return 0;
}
