// The geocoder's table read from a JSON file, and the city's shipped one.
#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/store/atomic_file.h"
#include "tests/support/sandbox_home.h"

namespace {

// Empties the static table around each test, so an answer can only come from the file that the
// test itself loads. The JSON files are written under the sandbox home.
class GeocoderTableTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ReverseGeocoder::clearAnswers(); }
    void TearDown() override { platform::ReverseGeocoder::clearAnswers(); }
    SandboxHome home;
};

// Of six entries two count. The others fail on a latitude above 90, a latitude given as text, an
// empty address, and an element that is not an object; one bad entry does not spoil the rest.
TEST_F(GeocoderTableTest, ValidEntriesAreLearntAndTheRestSkipped) {
    const std::string path = home.file("places.json");
    ASSERT_TRUE(platform::writeFileAtomically(path, R"([
        {"lat": 30.66, "lon": 104.06, "address": "澄岚区市民广场"},
        {"lat": 30.70, "lon": 104.10, "address": "远处", "radius": 500},
        {"lat": 95, "lon": 0, "address": "不在地球上"},
        {"lat": "30", "lon": 104, "address": "纬度是文字"},
        {"lat": 30, "lon": 104, "address": ""},
        7
    ])"));
    EXPECT_EQ(platform::ReverseGeocoder::loadAnswers(path), 2);
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.6601, 104.0601}).address, "澄岚区市民广场");
    // Within its own radius only.
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.7030, 104.10}).address, "远处");
    // About 445 m from the first entry, which gives no radius and so falls back to a default
    // smaller than that. The entry above answers at about 333 m because it asks for 500.
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.6640, 104.06}).errorCode, platform::kGeocodeNoResult);
    // Empty text, a JSON value that is not an array, a truncated array and plain text all load
    // nothing and report 0, as does a missing file below.
    for (const char* bad : {"", "{}", "[", "not json"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(platform::writeFileAtomically(path, bad));
        EXPECT_EQ(platform::ReverseGeocoder::loadAnswers(path), 0);
    }
    EXPECT_EQ(platform::ReverseGeocoder::loadAnswers(home.file("missing.json")), 0);
}

TEST_F(GeocoderTableTest, TheShippedTableNamesPlacesOfTheCity) {
    auto path = platform::Bundle::main().pathForResource("geocode_table", "json");
    // Fatal on purpose: the path is dereferenced on the next line.
    ASSERT_TRUE(path);
    EXPECT_GT(platform::ReverseGeocoder::loadAnswers(*path), 0);
    EXPECT_EQ(platform::ReverseGeocoder::lookUp({30.66, 104.06}).address, "澄岚区市民广场");
}

}  // namespace
