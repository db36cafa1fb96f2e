#pragma once

#include <string>

// The registration record handed from one registration screen to the next,
// and the country-code picker's answer. Every field is text, empty until set.
struct RigsterModel {
    std::string countryName;  // country or region name
    std::string areaCode;     // calling code, digits only, without "+"
    std::string pinyinName;   // kept for the record; nothing sets it
    std::string phone;        // the mobile number, digits only
    std::string formatPhone;  // the number as the field showed it
    std::string nickname;
    std::string password;
    std::string code;         // the SMS code the server accepted
};
