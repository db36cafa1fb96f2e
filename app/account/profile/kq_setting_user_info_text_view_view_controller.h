#pragma once

#include <memory>

#include "app/account/profile/profile_editor.h"
#include "platform/ui/text_view.h"

namespace ui {
class Label;
}

// The multi-line editor of the signature (type 0) or address (1), with a
// counter of UTF-16 units out of 40 that turns red above 40 (not a limit).
// Line breaks are refused. Main thread only.
class KQ_SettingUserInfoTextViewViewController : public ProfileEditor, public ui::TextViewDelegate {
public:
    static constexpr std::size_t kCounterLimit = 40;
    static constexpr ui::Color kCounterColour = ui::Color::rgb(140, 140, 140);

    static std::shared_ptr<KQ_SettingUserInfoTextViewViewController> withType(int type);

    int stvtype() const { return stvtype_; }
    void setStvtype(int type) { stvtype_ = type; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void save() override;

    const std::shared_ptr<ui::TextView>& textview() const { return textview_; }
    const std::shared_ptr<ui::Label>& wordCount() const { return wordCount_; }

    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::Range range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;

protected:
    ui::Float rowHeight() const override { return 130; }
    std::shared_ptr<ui::View> rowContent(int row) override;

private:
    int stvtype_ = 0;
    std::shared_ptr<ui::TextView> textview_;
    std::shared_ptr<ui::Label> wordCount_;
};
