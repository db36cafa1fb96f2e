#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}
struct SchoolRecord;

// The school row of both school lists: logo, name, address and phone.
class ZVQ_detailVcCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZVQ_detailVcCell";
    static constexpr ui::Float kRowHeight = 76;

    ZVQ_detailVcCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& schoolImage() const { return schoolImage_; }
    const std::shared_ptr<ui::Label>& titleLabel1() const { return titleLabel1_; }
    const std::shared_ptr<ui::Label>& titleLabel2() const { return titleLabel2_; }
    const std::shared_ptr<ui::Label>& titleLabel3() const { return titleLabel3_; }

    // Shows the record; the logo loads only from an http(s) address.
    void show(const SchoolRecord& school);

private:
    std::shared_ptr<ui::ImageView> schoolImage_;
    std::shared_ptr<ui::Label> titleLabel1_;
    std::shared_ptr<ui::Label> titleLabel2_;
    std::shared_ptr<ui::Label> titleLabel3_;
};
