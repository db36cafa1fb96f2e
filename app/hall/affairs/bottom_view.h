#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace ui {
class Button;
class ViewController;
}  // namespace ui

// Told when the bar's middle button is tapped.
class bottomViewDelegate {
public:
    virtual ~bottomViewDelegate() = default;
    virtual void middleButtonDidClick() {}
};

// The department bar along the bottom of a hall screen: the mail button
// (left) opens the chat with the department's service user, the titled
// middle button tells the delegate, the phone button (right) dials the
// department's phone or says "无联系电话". Main thread only.
class BottomView : public ui::View {
public:
    static constexpr ui::Float kSideWidth = 80;
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);
    static constexpr int kDepartmentUserAction = 0;

    BottomView(const ui::Rect& frame, const std::string& title, std::weak_ptr<ui::ViewController> superVC);
    // Builds the buttons (they hold the bar weakly).
    static std::shared_ptr<BottomView> initWithFrame(const ui::Rect& frame, const std::string& title,
                                                     std::weak_ptr<ui::ViewController> superVC);

    std::shared_ptr<bottomViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<bottomViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& phone() const { return phone_; }
    void setPhone(std::string phone) { phone_ = std::move(phone); }
    const std::string& depId() const { return depId_; }
    void setDepId(std::string depId) { depId_ = std::move(depId); }
    int mark() const { return mark_; }
    void setMark(int mark) { mark_ = mark; }
    const std::string& fGuid() const { return fGuid_; }
    void setFGuid(std::string fGuid) { fGuid_ = std::move(fGuid); }
    const std::string& fName() const { return fName_; }
    void setFName(std::string fName) { fName_ = std::move(fName); }
    std::shared_ptr<ui::ViewController> superVC() const { return superVC_.lock(); }

    const std::shared_ptr<ui::Button>& mailButton() const { return mailButton_; }
    const std::shared_ptr<ui::Button>& middleButton() const { return middleButton_; }
    const std::shared_ptr<ui::Button>& phoneButton() const { return phoneButton_; }

    // --- Targets ---
    void mailAction();
    void middleAction();
    void phoneAction();

private:
    void build(const std::string& title);

    std::weak_ptr<bottomViewDelegate> delegate_;
    std::weak_ptr<ui::ViewController> superVC_;
    std::string phone_, depId_, fGuid_, fName_;
    int mark_ = 0;
    std::shared_ptr<ui::Button> mailButton_, middleButton_, phoneButton_;
};
