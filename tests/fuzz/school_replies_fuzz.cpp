// The school server's replies: any body reads without failing; a success
// needs an object with "flag" 1; every record read came from an object of
// "data"; a child has a "pkid"; a school's addresses load only as http(s);
// a school list's pages never hold more than what arrived.
#include "app/common/address_origin.h"
#include "app/life/school/school_pages.h"
#include "app/life/school/school_replies.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::text(data, size));
    const auto reply = SchoolReply::parse(body);
    if (reply.succeeded()) FUZZ_CHECK(reply.root().isObject());
    std::size_t objects = 0;
    if (reply.data().isArray())
        for (const auto& item : reply.data().items()) objects += item.isObject() ? 1 : 0;
    const auto children = readChildRecords(reply.data());
    FUZZ_CHECK(children.size() <= objects);
    for (const auto& child : children) FUZZ_CHECK(child.isObject() && !child["pkid"].isAbsent());
    const auto schools = readSchools(reply.data());
    FUZZ_CHECK(schools.size() == objects);
    for (const auto& school : schools)
        for (const auto& text : {school.school_website, school.school_logo})
            if (auto address = loadableAddress(text)) {
                const auto origin = addressOrigin(*address);
                FUZZ_CHECK(origin && (origin->scheme == "http" || origin->scheme == "https"));
            }
    const auto grades = readGrades(reply.data());
    FUZZ_CHECK(grades.size() == objects);
    for (const auto& grade : grades)
        for (const auto& schoolClass : grade.classes) FUZZ_CHECK(!schoolClass.pkid.empty());
    FUZZ_CHECK(readChannels(reply.data()).size() == objects);
    SchoolPages pages;
    const auto request = pages.next();
    FUZZ_CHECK(pages.arrived(request, reply.data()));
    FUZZ_CHECK(pages.records().size() == objects);
    FUZZ_CHECK(pages.isNull() == (objects == 0));
    return 0;
}
