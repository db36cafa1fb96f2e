#pragma once

#include <optional>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// One section of the personal hub: its head row's title, tip and icon, how
// many rows it has unfolded (head row included), and the heights of its
// rows. Sections start folded.
class MyLifeFrameModel {
public:
    MyLifeFrameModel(std::optional<std::string> title, std::optional<std::string> description, long unfoldNum,
                     ui::Float childHeight, ui::ImagePtr titleImage, ui::Float titleHeight)
        : MLTitle(std::move(title)),
          MLDescription(std::move(description)),
          MLUnFoldNum(unfoldNum),
          MLChildHeight(childHeight),
          MLTitleImage(std::move(titleImage)),
          MLTitleHeight(titleHeight) {}

    std::optional<std::string> MLTitle;
    std::optional<std::string> MLDescription;
    long MLUnFoldNum = 1;
    ui::Float MLChildHeight = 0;
    ui::ImagePtr MLTitleImage;
    bool MLIsUnFold = false;
    ui::Float MLTitleHeight = 0;
};
