#include "app/wallet/bills/zod_oze_pay_ment_vc_cell.h"

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

ZodOze_PayMentVCCell::ZodOze_PayMentVCCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    const ui::Float w = ui::Screen::main().bounds().width();
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect(25, 5, 50, 50));
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect(85, 10, w - 175, 22));
    titleLabel2_ = std::make_shared<ui::Label>(ui::Rect(85, 30, w - 90, 23));
    titleLabel3_ = std::make_shared<ui::Label>(ui::Rect(w - 90, 10, 90, 23));
    // Reaches past the screen's edge, as the layout has it.
    titleLabel4_ = std::make_shared<ui::Label>(ui::Rect(w - 70, 30, w - 90, 23));
    for (const std::shared_ptr<ui::View>& view :
         std::initializer_list<std::shared_ptr<ui::View>>{imgView_, titleLabel_, titleLabel2_, titleLabel3_, titleLabel4_})
        contentView()->addSubview(view);
}
