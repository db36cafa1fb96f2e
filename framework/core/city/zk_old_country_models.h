/*
 * Holds weather and city entries as plain data. Each ZKEntity subclass lists its text members in
 * declaredProperties under their own names, so a new member needs an entry there as well to be
 * declared.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/core/shared/zk_entity.h"
#include "platform/value/value.h"

// The older city service's weather and city models. Nothing creates them;
// they keep the names and fields the service's dictionaries use.

struct ZKOldCountryWeather {
    // These names equal the keys under which ZKOldCountryServerObject::getCountryWeather sets its
    // three sections.
    platform::Value curweather;     // dictionary, absent until set
    platform::Value todayweather;   // dictionary, absent until set
    platform::Value futureweather;  // array, absent until set
};

// Has the members of the "curweather" section, where the temperature text ends in "℃".
class ZKOldCountryCurWeather : public ZKEntity {
public:
    std::string temperature, winddir, windstrength, humidity, time;
    std::vector<Property> declaredProperties() override {
        return {textProperty("temperature", temperature), textProperty("winddir", winddir),
                textProperty("windstrength", windstrength), textProperty("humidity", humidity),
                textProperty("time", time)};
    }
};

// Has the six members of the "todayweather" section. The wind, which getCountryWeather requires of
// the answer, is not among them.
class ZKOldCountryTodayWeather : public ZKEntity {
public:
    std::string cityname, date, week, temperature, weather, carwashindex;
    std::vector<Property> declaredProperties() override {
        return {textProperty("cityname", cityname),       textProperty("date", date),
                textProperty("week", week),               textProperty("temperature", temperature),
                textProperty("weather", weather),         textProperty("carwashindex", carwashindex)};
    }
};

// One day of the "futureweather" array. Wind is a single text here, not split into direction and
// strength as in the current weather.
class ZKOldCountryFutureWeather : public ZKEntity {
public:
    std::string temperature, weather, wind, week, date;
    std::vector<Property> declaredProperties() override {
        return {textProperty("temperature", temperature), textProperty("weather", weather),
                textProperty("wind", wind), textProperty("week", week), textProperty("date", date)};
    }
};

// Matches one entry of ZKOldCountryServerObject::getCountryCityAttrList, which lets through only
// cities with both texts filled.
class ZKOldCountryCityAttr : public ZKEntity {
public:
    std::string name, code;
    std::vector<Property> declaredProperties() override {
        return {textProperty("name", name), textProperty("code", code)};
    }
};
