#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image.h"

namespace ui {
class View;
}

// How the group screens show one person from the personal row of the
// contact database. Stored texts are already normalised ("NULL" and "null"
// read as empty).
struct GroupPersonLook {
    // A personal lookup gave a record (also the empty record of an account
    // without a row); false when the database could not be opened.
    bool found = false;
    std::string imagePath;
    std::string nickname;
    std::string remark;

    static GroupPersonLook of(const std::string& account);

    // The remark, else the nickname, else `fallback`.
    std::string name(const std::string& fallback) const;

    // The avatar to show now: "chatListCellHead.png" without a picture path,
    // else the cached picture of the city server's address or the default
    // while it downloads; `arrived` gets the downloaded one on the main loop.
    ui::ImagePtr avatar(std::function<void(const ui::ImagePtr&)> arrived) const;
};
