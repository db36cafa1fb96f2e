/*
 * Evicts a picture from the shared image cache by its address.
 */
#include "app/shell/home/home_pictures.h"

namespace HomePictures {

void forget(const std::string& url) { ui::ImageCache::shared().remove(url, true); }

}  // namespace HomePictures
