/*
 * Builds records with the keys that the reply readers produce, so views can be tested without a
 * server or a parser. Results of direction() go, wrapped in a list, into followedRoad(), and those
 * of directionState() into roadStates(). After a view is built from them, collect() flattens its
 * tree into plain lists to compare.
 */
#pragma once

// What the followed-road view tests share: small road records and a reader
// of a view tree's texts and pictures.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/value/value.h"

namespace roadtest {

using platform::Value;

// The points, the length and the start road are fixed; a test tells directions apart by code and
// end road.
inline Value direction(const std::string& dircode, const std::string& endRoad) {
    return Value::object({{"startlat", "30.27"},
                          {"startlon", "120.15"},
                          {"endlat", "30.28"},
                          {"endlon", "120.17"},
                          {"dircode", dircode},
                          {"length", "1200"},
                          {"startroadname", "学院路"},
                          {"endroadname", endRoad}});
}

// `dirs` must already be a list, even for one direction. The city is always "0571".
inline Value followedRoad(const std::string& code, const std::string& name, const std::string& alias,
                          const std::string& islike, Value dirs, Value videos = Value::array()) {
    return Value::object({{"name", name},
                          {"code", code},
                          {"othername", alias},
                          {"islike", islike},
                          {"citycode", "0571"},
                          {"dirlist", std::move(dirs)},
                          {"movielist", std::move(videos)}});
}

// `level` lands under "states" as text, so values such as "1.46" or "N/A" both fit.
inline Value directionState(const std::string& dircode, const std::string& level, const std::string& speed = "30") {
    return Value::object({{"speed", speed},
                          {"dircode", dircode},
                          {"states", level},
                          {"delaytime", "2"},
                          {"navitrafficstateslist", Value::array()}});
}

inline Value roadStates(const std::string& code, Value dirs) {
    return Value::object(
        {{"name", "x"}, {"code", code}, {"citycode", "0571"}, {"length", "1000"}, {"dirlist", std::move(dirs)}});
}

// Every label's text and every picture's name (its accessibility label)
// below the view, in tree order.
inline void collect(const ui::View& view, std::vector<std::string>& texts, std::vector<std::string>& pictures) {
    // Found entries are appended and the vectors never cleared, so pass empty ones for a fresh
    // reading.
    for (const auto& sub : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) texts.push_back(label->text());
        // Pictures without an accessibility label are skipped, so they don't show up as empty
        // names.
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub); image && image->accessibilityLabel())
            pictures.push_back(*image->accessibilityLabel());
        // Labels and pictures are descended into as well, and each comes before its own children.
        collect(*sub, texts, pictures);
    }
}

}  // namespace roadtest
