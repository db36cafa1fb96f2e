#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

// What the commute's settings panel asks of its owner (main loop).
class ZKBikeDoworkSetViewDelegate {
public:
    virtual ~ZKBikeDoworkSetViewDelegate() = default;
    // The confirm button has written the thresholds and switches.
    virtual void ZKBikeDoworkSetView_didOkAction() = 0;
    virtual void ZKBikeDoworkSetView_didSetHomeAddress() = 0;
    virtual void ZKBikeDoworkSetView_didSetCompanyAddress() = 0;
};

// The commute's settings panel: the home and company fields (tapping one
// asks the owner for a new point; nothing is typed), and the borrow and
// return reminders, each a threshold stepped between 1 and its bound with a
// switch. Only the confirm button stores, in the order borrow minimum,
// return minimum, return switch, borrow switch. Main loop.
class ZKBikeDoworkSetView : public ui::View, public ui::TextFieldDelegate {
public:
    // Built for the frame's width; its height is getSetViewHeight().
    static std::shared_ptr<ZKBikeDoworkSetView> initWithFrame(const ui::Rect& frame);
    // The height of the last panel built (it depends only on the screen).
    static double getSetViewHeight();

    void updateHomeAddress(const std::string& text);
    void updateCompanyAddress(const std::string& text);
    void setMaxBorrowBikeNumber(std::int64_t bound) { maxBorrowNumber_ = bound; }
    void setMaxReturnBikeNumber(std::int64_t bound) { maxReturnNumber_ = bound; }
    void updateBorrowBikeNumber(std::int64_t value);
    void updateReturnBikeNumber(std::int64_t value);
    void setDelegate(std::weak_ptr<ZKBikeDoworkSetViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void okBtnAction();
    void jianBorrowBtnAction();
    void jiaBorrowBtnAction();
    void jianReturnBtnAction();
    void jiaReturnBtnAction();
    void borrowSwitchBtnAction();
    void returnSwitchBtnAction();
    void textFieldDidBeginEditing(ui::TextField& field) override;

    // For the owner's tests and the console.
    const std::shared_ptr<ui::TextField>& homeField() const { return textFiled_home_; }
    const std::shared_ptr<ui::TextField>& companyField() const { return textFiled_company_; }
    const std::shared_ptr<ui::Label>& borrowNumberLabel() const { return label_borrowBikeNumber_; }
    const std::shared_ptr<ui::Label>& returnNumberLabel() const { return label_returnBikeNumber_; }

    explicit ZKBikeDoworkSetView(const ui::Rect& frame) : ui::View(frame) {}

private:
    void build();
    void buildCounterRow(const char* title, double y, double labelWidth, std::shared_ptr<ui::Label>& number,
                         std::shared_ptr<ui::Button>& minus, std::shared_ptr<ui::Button>& plus,
                         std::shared_ptr<ui::Button>& toggle, bool on, void (ZKBikeDoworkSetView::*minusAction)(),
                         void (ZKBikeDoworkSetView::*plusAction)(), void (ZKBikeDoworkSetView::*switchAction)());
    static void show(ui::Label& number, ui::Button& minus, ui::Button& plus, std::int64_t value, std::int64_t bound);
    static void stepDown(ui::Label& number, ui::Button& minus, ui::Button& plus);
    static void stepUp(ui::Label& number, ui::Button& minus, ui::Button& plus, std::int64_t bound);
    static void flip(ui::Button& toggle);

    std::shared_ptr<ui::TextField> textFiled_home_;
    std::shared_ptr<ui::TextField> textFiled_company_;
    std::shared_ptr<ui::Label> label_borrowBikeNumber_;
    std::shared_ptr<ui::Label> label_returnBikeNumber_;
    std::shared_ptr<ui::Button> btn_jian_borrow_;
    std::shared_ptr<ui::Button> btn_jia_borrow_;
    std::shared_ptr<ui::Button> btn_jian_return_;
    std::shared_ptr<ui::Button> btn_jia_return_;
    std::shared_ptr<ui::Button> btn_returnRemind_;
    std::shared_ptr<ui::Button> btn_borrowRemind_;
    std::int64_t maxBorrowNumber_ = 0;
    std::int64_t maxReturnNumber_ = 0;
    std::weak_ptr<ZKBikeDoworkSetViewDelegate> delegate_;
};
