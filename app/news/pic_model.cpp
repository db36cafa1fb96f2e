/*
 * Turns server records into pictures. The three initialisers share one reader and pass it their
 * own path key, and listFrom applies whichever initialiser the caller hands it to the entries of a
 * record.
 */
#include "app/news/pic_model.h"

#include "app/common/model_text.h"

namespace {

PicModel withPath(const platform::Value& dict, std::string_view pathKey) {
    PicModel pic;
    // A value that is not an object gives a picture with both fields unset.
    if (!dict.isObject()) return pic;
    pic.pkid = modelText(dict, "model.pic.pkid");
    pic.headline_pic_path = modelText(dict, pathKey);
    return pic;
}

}  // namespace

PicModel PicModel::initWithDataDict(const platform::Value& dict) {
    return withPath(dict, "model.pic.headline_pic_path");
}

PicModel PicModel::initWithHotDataDict(const platform::Value& dict) {
    return withPath(dict, "model.pic.hot_news_pic_path");
}

PicModel PicModel::initWithGroupDataDict(const platform::Value& dict) {
    return withPath(dict, "model.pic.group_pic_path");
}

std::vector<PicModel> PicModel::listFrom(const platform::Value& record, PicModel (*make)(const platform::Value&)) {
    std::vector<PicModel> pictures;
    const platform::Value& pic = record["model.pic"];
    if (pic.isArray()) {
        // Entries that are not objects are skipped, so the result can be shorter than the array
        // and its indexes can differ: [object, null, object] gives two pictures.
        for (size_t i = 0; i < pic.count(); ++i)
            if (pic[i].isObject()) pictures.push_back(make(pic[i]));
    } else if (pic.isObject()) {
        pictures.push_back(make(pic));
    }
    return pictures;
}
