/*
 * Defines the records of the road feature as plain fields plus a table that ties each field to its
 * record key. ZKInfSharedObject::dictionaryToEntity fills an object made with its defaults from a
 * dictionary. Nested lists stay raw platform values: a caller walks the list and converts each
 * entry into the matching class in a second step, as the road body and the list row do. Field
 * defaults therefore matter, since they are what a reader sees for a field that was not set.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/core/shared/zk_entity.h"
#include "platform/value/value.h"

// The followed-road feature's value classes. Screens fill them from the
// record dictionaries of the road services (ZKInfSharedObject
// dictionaryToEntity:entity:); every property name is lower case, so each
// record key reaches its setter. Numbers travel as decimal texts.

// One road of the city (a road record or a followed-road record).
class ZKOldRoadAttr : public ZKEntity {
public:
    std::string name;
    std::string code;
    // Numeric fields with a "0" default read as a number even before a record is applied, unlike
    // the empty texts beside them.
    std::string dirattr = "0";
    std::string othername;
    std::string citycode;
    // Sent to the server as "favRoad" when the followed roads are uploaded.
    std::string islike = "0";
    std::string areacode;
    std::string areaname;
    std::string length = "0";
    std::string limitspeed = "0";
    std::string fastspeed = "0";
    // Holds direction dictionaries, not objects; convert each one to ZKOldRoadDirAttr before use.
    // Starting as an empty array lets a loop over items() run zero times.
    platform::Value dirlist = platform::Value::array();
    // The same key under which the server operations put a road's videos and from which they store
    // them.
    platform::Value movielist = platform::Value::array();

    // The text is the record key and the second argument the field it fills. A field added to the
    // class needs an entry here too, or it keeps its default when a record is applied.
    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name),           textProperty("code", code),
                textProperty("dirattr", dirattr),     textProperty("othername", othername),
                textProperty("citycode", citycode),   textProperty("islike", islike),
                textProperty("areacode", areacode),   textProperty("areaname", areaname),
                textProperty("length", length),       textProperty("limitspeed", limitspeed),
                textProperty("fastspeed", fastspeed), listProperty("dirlist", dirlist),
                listProperty("movielist", movielist)};
    }
};

// One driving direction of a road. The cross roads' names stay none until a
// record sets them.
class ZKOldRoadDirAttr : public ZKEntity {
public:
    // Latitude and longitude are kept as separate texts; the upload joins them with the longitude
    // first, the reverse of the declaration order here.
    std::string startlat;
    std::string startlon;
    std::string endlat;
    std::string endlon;
    // A direction with no code set counts as "1", which the row's direction names show as east to
    // west.
    std::string dircode = "1";
    std::string length = "0";
    // Optional, so that "no name given" differs from an empty name. The upload flattens both to an
    // empty text.
    std::optional<std::string> startroadname;
    std::optional<std::string> endroadname;

    // The optional fields go through the same textProperty helper as the plain texts.
    std::vector<Property> declaredProperties() override {
        return {textProperty("startlat", startlat),           textProperty("startlon", startlon),
                textProperty("endlat", endlat),               textProperty("endlon", endlon),
                textProperty("dircode", dircode),             textProperty("length", length),
                textProperty("startroadname", startroadname), textProperty("endroadname", endroadname)};
    }
};

// One road search result.
class ZKOldRoadKeyAttr : public ZKEntity {
public:
    // A search result carries one centre point and no directions, so it cannot stand in for a
    // ZKOldRoadAttr where directions are needed.
    std::string name;
    std::string code;
    std::string centerlat;
    std::string centerlon;
    std::string citycode;
    std::string areaname;

    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name),         textProperty("code", code),
                textProperty("centerlat", centerlat), textProperty("centerlon", centerlon),
                textProperty("citycode", citycode), textProperty("areaname", areaname)};
    }
};

// The traffic state of one road.
class ZKOldRoadStatesForServer : public ZKEntity {
public:
    std::string name;
    // The list row finds the display name through this code and does not read the name field
    // above.
    std::string code;
    std::string citycode;
    std::string length = "0";
    // Raw direction dictionaries for ZKOldRoadDirStates. Their order matters: the list row shows
    // the first two and ignores the rest.
    platform::Value dirlist = platform::Value::array();

    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name), textProperty("code", code), textProperty("citycode", citycode),
                textProperty("length", length), listProperty("dirlist", dirlist)};
    }
};

// The traffic state of one direction.
class ZKOldRoadDirStates : public ZKEntity {
public:
    // Shown as it stands in front of the kilometres per hour unit, so it must hold the number
    // without a unit.
    std::string speed = "0";
    std::string dircode = "1";
    // Chooses the level picture of the direction in the list row.
    std::string states = "0";
    std::string delaytime = "0";
    // Raw stretch dictionaries, again an empty array until set.
    platform::Value navitrafficstateslist = platform::Value::array();

    std::vector<Property> declaredProperties() override {
        return {textProperty("speed", speed), textProperty("dircode", dircode), textProperty("states", states),
                textProperty("delaytime", delaytime), listProperty("navitrafficstateslist", navitrafficstateslist)};
    }
};

// One direction's state as a list row shows it.
class ZKOldRoadStatesForView : public ZKEntity {
public:
    std::string name;
    std::string code;
    // Parsed to an integer for display; a text that is not a number is shown like "1".
    std::string dircode = "1";
    // Shown in front of the minutes unit, so the text holds the number alone.
    std::string delaytime = "0";
    std::string speed = "0";
    // Decides the level word, its colour and the level text of the row's control.
    std::string trafficindex = "0";

    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name),           textProperty("code", code),
                textProperty("dircode", dircode),     textProperty("delaytime", delaytime),
                textProperty("speed", speed),         textProperty("trafficindex", trafficindex)};
    }
};

// A stretch of a direction.
class ZKOldNaviTrafficStates : public ZKEntity {
public:
    // Length and state belong to one stretch, and both start as "0".
    std::string length = "0";
    std::string states = "0";

    std::vector<Property> declaredProperties() override {
        return {textProperty("length", length), textProperty("states", states)};
    }
};

// A drive along a followed road.
class ZKOldRoadNaviResult : public ZKEntity {
public:
    std::string name;
    std::string code;
    std::string dircode;
    // Unlike the road record, the numeric texts of this class start empty, so test for an empty
    // text before parsing one.
    std::string fastspeed;
    std::string time;
    std::string length;
    std::string speed;
    std::string startlat;
    std::string startlon;
    std::string endlat;
    std::string endlon;
    // None until set, so a drive without a type can be told from one with an empty type.
    std::optional<std::string> type;
    // A raw list like the other nested ones; its entries are not converted when the drive is
    // filled.
    platform::Value trafficstates = platform::Value::array();

    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name),         textProperty("code", code),
                textProperty("dircode", dircode),   textProperty("fastspeed", fastspeed),
                textProperty("time", time),         textProperty("length", length),
                textProperty("speed", speed),       textProperty("startlat", startlat),
                textProperty("startlon", startlon), textProperty("endlat", endlat),
                textProperty("endlon", endlon),     textProperty("type", type),
                listProperty("trafficstates", trafficstates)};
    }
};

// One video of a road.
class ZKOldMovieObject : public ZKEntity {
public:
    std::string name;
    std::string url;
    // The position is kept as two texts that start empty, so a video without a position has no
    // number to parse here.
    std::string lat;
    std::string lon;

    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name), textProperty("url", url), textProperty("lat", lat),
                textProperty("lon", lon)};
    }
};
