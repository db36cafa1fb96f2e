/*
 * Builds a hot-news type from a reply record, reading nothing unless it is an object.
 */
#include "app/news/hot_news_type.h"

#include "app/common/model_text.h"

HotNewsType HotNewsType::initWithDataDic(const platform::Value& dict) {
    HotNewsType type;
    if (!dict.isObject()) return type;
    type.code = modelText(dict, "model.code");
    type.name = modelText(dict, "model.name");
    return type;
}
