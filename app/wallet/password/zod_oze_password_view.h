#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

// Told each time the entry becomes six characters long; optional.
class ZodOzePasswordComplete {
public:
    virtual ~ZodOzePasswordComplete() = default;
    virtual void zodozePasswordCompleteWithPassword(const std::string& /*password*/) {}
};

// The six-box entry of the payment password. The field is the only store
// of the entry: a secure number-pad field across the view with no visible
// text of its own, so the boxes (filled-box picture per character) show
// its length and nothing else. Only digits are taken; a change that would
// make the entry longer than six, or holds anything but 0-9, is refused
// whole. A tap on the view brings the keyboard back. Main thread only.
class ZodOzePasswordView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr int kLength = 6;
    static constexpr int kFirstBoxTag = 1000;
    static constexpr const char* kFilledBox = "11_05";
    static constexpr ui::Color kBoxBorder = ui::Color::rgb(194, 194, 194);

    // The frame the password screens give it on a screen (or panel) W wide:
    // (25, 60), W - 50 wide, (W - 35) / 6 high.
    static ui::Rect screenFrame(ui::Float width);

    static std::shared_ptr<ZodOzePasswordView> initWithFrame(const ui::Rect& frame);
    explicit ZodOzePasswordView(const ui::Rect& frame);

    std::shared_ptr<ZodOzePasswordComplete> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZodOzePasswordComplete> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TextField>& YPPasswordTextF() const { return field_; }
    // The box of index 0 to 5 (tags 1000 to 1005).
    std::shared_ptr<ui::ImageView> box(int index) const;
    // Drops the entry (the screens call it as they go).
    void clear();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
                                                const std::string& replacement) override;

private:
    void showFilled(std::size_t count);

    std::weak_ptr<ZodOzePasswordComplete> delegate_;
    std::shared_ptr<ui::TextField> field_;
    std::array<std::shared_ptr<ui::ImageView>, kLength> boxes_;
};
