#pragma once

#include <string>

#include "app/common/kq_base_view_controller.h"

// A page with nothing but a title, as the fake servers hand it out.
inline std::string html(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body></body></html>";
}

// The plain screen a web page is pushed onto.
class RootScreen : public KQ_BaseViewController {};
