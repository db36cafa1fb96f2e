#pragma once

#include <string>

// One public-bicycle station as the station map shows it: every value a
// text as the server sent it ("(null)" for a missing member, "<null>" for a
// JSON null), read as numbers by their leading digits where needed.
struct ZKBikePointAttr {
    std::string number;   // its place among the stations kept from one reply, from "1"
    std::string code;     // "id"
    std::string name;
    std::string address;
    std::string lat;
    std::string lon;      // "lng"
    std::string total;    // "capacity": docks
    std::string avail;    // "availbike": bicycles to borrow now
};
