#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image.h"

// Pictures of the home page from the servers, through the shared image
// loader and its cache: the view gets the picture when it arrives and is
// still alive.
namespace HomePictures {

template <class V, class Apply>
void load(const std::shared_ptr<V>& view, const std::string& url, Apply apply);

// The same, but the cached copy is dropped first, so the picture is fetched
// again (the placeholder shows meanwhile).
void forget(const std::string& url);

}  // namespace HomePictures

#include "platform/ui/image_cache.h"

template <class V, class Apply>
void HomePictures::load(const std::shared_ptr<V>& view, const std::string& url, Apply apply) {
    if (!view || url.empty()) return;
    std::weak_ptr<V> weak = view;
    ui::ImageLoader::shared().load(url, [weak, apply = std::move(apply)](const ui::ImageLoadResult& result) {
        auto target = weak.lock();
        if (target && result.image) apply(*target, result.image);
    });
}
