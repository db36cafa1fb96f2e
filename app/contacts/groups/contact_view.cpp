#include "app/contacts/groups/contact_view.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"

ContactView::ContactView(const ui::Rect& frame) : UIImageViewCustom(frame) {
    // The badge is a button inside the tile, so the tile takes touches.
    setUserInteractionEnabled(true);
    deleteButton_ = std::make_shared<ui::Button>(ui::Rect(imageView()->frame().maxX() - 20, 3, 30, 30));
    deleteButton_->setImage(ui::Image::named(kDeleteImage), ui::ControlState::Normal);
    deleteButton_->setHidden(true);
    deleteButton_->addAction([this] { deleteAction(); }, ui::ControlEvents::TouchUpInside);
    addSubview(deleteButton_);
}

ContactView::~ContactView() {
    // Whoever still holds the badge must not reach a tile that is gone.
    deleteButton_->removeTarget(nullptr);
}

void ContactView::setEditing(bool editing) {
    if (editing == editing_) return;
    editing_ = editing;
    deleteButton_->setHidden(!editing);
}

std::string ContactView::remark() const { return titleLable()->text(); }

void ContactView::setRemark(const std::string& remark) { titleLable()->setText(remark); }

const ui::ImagePtr& ContactView::image() const { return imageView()->image(); }

void ContactView::setImage(ui::ImagePtr image) { imageView()->setImage(std::move(image)); }

void ContactView::deleteAction() {
    if (deleteContact_) deleteContact_(index_);
}
