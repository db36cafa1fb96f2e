#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace ui

// What the commute's settings panel asks of its screen.
class ZKOldDoworkSetViewDelegate {
public:
    virtual ~ZKOldDoworkSetViewDelegate() = default;
    virtual void ZKOldDoworkSetView_didHomeTextFiled() {}
    virtual void ZKOldDoworkSetView_didCompanyTextFiled() {}
    virtual void ZKOldDoworkSetView_didCloseBtn() {}
};

// "常用地址": the home and company building names in two read-only fields
// (a tap asks the screen for the point picker, no keyboard ever shows), a
// close button, the reminder that the commute needs both points, and a
// wait cover while the screen fetches the points. The panel keeps no data:
// the screen hands it the names. Make it with create().
class ZKOldDoworkSetView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr const char* kPlaceholder = "点击设置地址";

    static std::shared_ptr<ZKOldDoworkSetView> create(const ui::Rect& frame);

    void setDelegate(std::weak_ptr<ZKOldDoworkSetViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ZKOldDoworkSetViewDelegate> delegate() const { return delegate_.lock(); }

    // None clears the field (its placeholder shows).
    void updateHomeAddress(const std::optional<std::string>& name);
    void updateCompanyAddress(const std::optional<std::string>& name);
    // YES shows the reminder and moves the rows down by 18 v + 64 v; NO takes
    // it away and moves them up as much.
    void updateUI(bool showsReminder);
    // The cover over the panel, added once while its indicator runs.
    void startWaitAnimation();
    void stopWaitAnimation();
    void updateWaitAnimationTitle(const std::string& title);
    void closeBtnAction();

    const std::shared_ptr<ui::TextField>& homeField() const { return homeField_; }
    const std::shared_ptr<ui::TextField>& companyField() const { return companyField_; }
    const std::shared_ptr<ui::View>& reminderView() const { return warningView_; }
    const std::shared_ptr<ui::View>& rowsView() const { return bottomView_; }
    bool isWaiting() const;

    // ui::TextFieldDelegate
    void textFieldDidBeginEditing(ui::TextField& field) override;

private:
    explicit ZKOldDoworkSetView(const ui::Rect& frame);
    void build();
    void createWarningView();
    void createBottomView();
    void drawWaitAnimation();
    std::shared_ptr<ui::TextField> field(const ui::Rect& frame, int tag, const std::string& title);

    std::weak_ptr<ZKOldDoworkSetViewDelegate> delegate_;
    std::shared_ptr<ui::View> warningView_;
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::TextField> homeField_;
    std::shared_ptr<ui::TextField> companyField_;
    std::shared_ptr<ui::View> waitView_;
    std::shared_ptr<ui::ActivityIndicatorView> waitIndicator_;
    std::shared_ptr<ui::Label> waitLabel_;
    double h_ = 1, v_ = 1;  // layout units: screen width / 360, height / 640
    double contentOffset_ = 0;
};
