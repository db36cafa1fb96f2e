#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/view.h"

namespace ui {

class Label;

// A read-only strip of text tags: each tag a bordered label sized to its
// text plus padding, laid out left to right in rows that wrap at the
// strip's width. Setting the tags (or the width) lays them out again and
// makes the strip exactly as high as its rows plus the bottom margin (0
// without tags).
class TagStripView : public View {
public:
    explicit TagStripView(const Rect& frame = Rect::zero());

    const std::vector<std::string>& tags() const { return tags_; }
    void setTags(std::vector<std::string> tags);

    // Looks of every tag; set them before the tags.
    Font tagFont = Font::systemFont(12);
    Color tagTextColor = Color::black();
    Color tagBackgroundColor = Color::white();
    Color tagBorderColor = Color::black();
    Float tagBorderWidth = 1;
    Float tagCornerRadius = 3;
    Float horizontalPadding = 6;  // inside a tag, each side
    Float tagHeight = 20;
    Float spacing = 5;            // between tags and between rows
    Float bottomMargin = 0;

    // The tags' labels, in tag order.
    const std::vector<std::shared_ptr<Label>>& tagLabels() const { return labels_; }

    void setFrame(const Rect& frame) override;

private:
    void layoutTags();

    std::vector<std::string> tags_;
    std::vector<std::shared_ptr<Label>> labels_;
    bool laying_ = false;
};

}  // namespace ui
