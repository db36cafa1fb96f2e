#include "app/news/hot_news_pictures.h"

#include "app/account/city_server.h"

namespace HotNewsPictures {

namespace {

// An empty path is the base address itself, as the address format gives it.
std::optional<std::string> addressOf(std::string_view path) {
    if (path.empty()) return CityServer::baseAddress();
    return CityServer::fileAddress(path);
}

}  // namespace

void loadInto(ui::Button& button, std::string_view path, ui::ImagePtr placeholder) {
    if (auto url = addressOf(path))
        button.setImageWithURL(*url, ui::ControlState::Normal, std::move(placeholder));
    else
        button.setImage(std::move(placeholder), ui::ControlState::Normal);
}

void loadInto(ui::ImageView& view, std::string_view path, ui::ImagePtr placeholder) {
    if (auto url = addressOf(path))
        view.setImageWithURL(*url, std::move(placeholder));
    else
        view.setImage(std::move(placeholder));
}

}  // namespace HotNewsPictures
