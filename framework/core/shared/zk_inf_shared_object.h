#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/shared/shared_tools_base.h"
#include "framework/core/shared/zk_entity.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

// Shared tools of the framework's screens (class operations only): bundle
// pictures, bar pieces, the mapping between models and dictionaries and
// distances; the null check, hex colours and rad() from SharedToolsBase.
class ZKInfSharedObject : public zk::SharedToolsBase {
public:
    ZKInfSharedObject() = delete;

    static ui::Font getCustomFont(float size, int type);

    // name + "@2x" + ".png" (type 0) or ".jpeg" (type 1) in "ZKVimbo.bundle";
    // none for another type or a null name. The bundle number is not used.
    static ui::ImagePtr getImageFromBundle(int bundle, const std::optional<std::string>& imageName, int type);

    static std::shared_ptr<ui::Label> createNaviBarStatus();
    static std::shared_ptr<ui::Label> createNaviBarTitle(const std::string& title, const ui::Rect& frame);
    // "ZKNavi_back", normal state only.
    static std::shared_ptr<ui::Button> createNaviBarBackBtn();

    // One entry per property the model's own class declares; no value is
    // the null value.
    static platform::Value getObjectData(ZKEntity& object);
    // One step of it: lists and dictionaries element by element, no value
    // as null, anything else as it is.
    static platform::Value getObjectInternal(const platform::Value& value);
    static std::string getJSON(ZKEntity& object, bool pretty);
    // Sets each property whose setter "set" + the key capitalised as a word
    // names ("cityName" gives "setCityname", which no property answers),
    // converting the value to the property's kind. Nothing for a missing
    // dictionary or object.
    static void dictionaryToEntity(const platform::Value& dictionary, ZKEntity* object);
    static void print(const platform::Value&) {}

    static float distanceFromPointX(float startLat, float startLon, float endLat, float endLon);
};
