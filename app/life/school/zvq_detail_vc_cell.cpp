/*
 * Builds the logo and three labels of a school row once, in the constructor, and refills them in
 * show for each record. Cells are reused, so show must set every part, including the picture when
 * there is none.
 */
#include "app/life/school/zvq_detail_vc_cell.h"

#include "app/life/school/school_replies.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {
constexpr ui::Color kGrey = ui::Color::rgb(160, 159, 159);
}

ZVQ_detailVcCell::ZVQ_detailVcCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const ui::Float w = ui::Screen::main().bounds().width();
    schoolImage_ = std::make_shared<ui::ImageView>(ui::Rect(12.5, 13, 50, 50));
    schoolImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The labels start at 70, clear of the logo, which ends at 62.5 (12.5 + 50).
    titleLabel1_ = std::make_shared<ui::Label>(ui::Rect(70, 10, w - 50, 30));
    titleLabel1_->setFont(ui::Font::systemFont(16));
    titleLabel2_ = std::make_shared<ui::Label>(ui::Rect(70, 35, w - 50, 20));
    titleLabel2_->setFont(ui::Font::systemFont(14));
    titleLabel2_->setTextColor(kGrey);
    titleLabel2_->setNumberOfLines(0);
    titleLabel3_ = std::make_shared<ui::Label>(ui::Rect(70, 50, w - 50, 20));
    titleLabel3_->setFont(ui::Font::systemFont(14));
    titleLabel3_->setTextColor(kGrey);
    // A braced list needs one element type, so each part is cast to its View base.
    for (const auto& part : {std::static_pointer_cast<ui::View>(schoolImage_), std::static_pointer_cast<ui::View>(titleLabel1_),
                             std::static_pointer_cast<ui::View>(titleLabel2_), std::static_pointer_cast<ui::View>(titleLabel3_)})
        contentView()->addSubview(part);
}

void ZVQ_detailVcCell::show(const SchoolRecord& school) {
    titleLabel1_->setText(school.school_name);
    titleLabel2_->setText("地址:" + school.school_addr);
    titleLabel3_->setText("电话:" + school.school_phone);
    // A reused cell may still hold another school's logo, so a record without a loadable address
    // clears it.
    if (auto logo = loadableAddress(school.school_logo))
        schoolImage_->setImageWithURL(*logo);
    else
        schoolImage_->setImage(nullptr);
}
