#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The framework's violation records. Plain data with the framework's
// placeholder defaults; the application reads them and hands them back.

// One car of the signed-in user. The defaults are placeholders, not empty
// texts: an unassigned car reads as 浙A12345.
struct ZKUserCarAttrObject {
    std::string province = "浙";
    std::string cityword = "A";
    std::string plate = "12345";
    std::string engine;
    std::string cjh;

    // province, cityword and plate joined with nothing between them: the key
    // by which cars are matched and the text shown for a car.
    std::string fullPlate() const { return province + cityword + plate; }
};

// What the server needs to query the violations of one city's cars (the
// plate's first two characters). An empty `date` means the server did not
// confirm them (a failed request).
struct ZKWZQueryConditionObject {
    std::string provinceWord;
    std::string cityWord;
    std::string cityName;
    std::string cityCode;
    bool isNeedEngine = false;
    std::int64_t engineCount = 0;  // 0 with isNeedEngine: the whole number
    bool isNeedCjh = false;
    std::int64_t cjhCount = 0;     // 0 with isNeedCjh: the whole number
    bool isSupportQuery = false;
    std::string date;              // "yyyy-MM-dd" of the confirming answer
};

// One violation.
struct ZKIllegalAttrOnceObject {
    std::string plate;
    std::string date;
    std::string time;
    std::string address;
    std::string illegalinfo;
    std::string illegalcode = "0";
    std::int64_t money = 0;
    std::int64_t grade = 0;
    std::int64_t state = -1;
};

// The violations of one car with their totals; an empty plate stands for a
// query without a confirmed result.
struct ZKIllegalAttrListObject {
    std::string plate;
    std::string citycode;
    std::string date;
    std::vector<ZKIllegalAttrOnceObject> illegallist;
    std::int64_t totalmoney = 0;
    std::int64_t totalgrade = 0;
};
