#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd, RoundedRect = System };

// A push button with a title, an image and a background image per control
// state. A value asked for a state that has none set falls back to the
// Normal state's value (titleForState and friends answer the same way).
//
// The title and the image show in two subviews, titleLabel() and
// imageView(), which layoutSubviews places (image left of the title, the
// pair aligned by the content alignments, then moved by the edge insets)
// and updates on every state change; the button's own draw() draws the
// background image stretched over the bounds. Touch-up inside sends
// TouchUpInside to the targets.
class Button : public Control {
public:
    explicit Button(const Rect& frame = Rect::zero());
    explicit Button(ButtonType type, const Rect& frame = Rect::zero());
    ~Button() override;
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    std::optional<Color> titleColorForState(ControlState state) const;
    void setTitleShadowColor(std::optional<Color> color, ControlState state);
    std::optional<Color> titleShadowColorForState(ControlState state) const;
    void setImage(ImagePtr image, ControlState state);
    ImagePtr imageForState(ControlState state) const;
    // Loads the picture at `url` through ImageLoader::shared() as the
    // state's image; the placeholder (none clears the image) shows until it
    // arrives, and stays when the load fails. A later load or setImage for
    // the same state replaces a pending one, whose picture is never shown.
    void setImageWithURL(const std::string& url, ControlState state, ImagePtr placeholder = nullptr);
    // Whether the state's image is the one a load delivered (not a
    // placeholder, nothing set by hand since).
    bool hasLoadedImage(ControlState state) const;
    void setBackgroundImage(ImagePtr image, ControlState state);
    ImagePtr backgroundImageForState(ControlState state) const;
    // An attributed title wins over the plain one of the same state.
    void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
    std::optional<AttributedString> attributedTitleForState(ControlState state) const;

    // For the current state. The title colour falls back to the type's
    // default: white for custom buttons, the tint for system ones (dimmed
    // while highlighted, grey while disabled).
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const;
    std::optional<Color> currentTitleShadowColor() const { return titleShadowColorForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }
    std::optional<AttributedString> currentAttributedTitle() const { return attributedTitleForState(state()); }

    // The subviews showing the title and the image. Set their fonts and
    // alignments directly; their texts, colours and images follow the
    // button's state.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // A glow over the middle while highlighted.
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool shows) { showsTouch_ = shows; setNeedsDisplay(); }
    // Images darkened while highlighted / faded while disabled when the
    // state has no image of its own.
    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsWhenHighlighted_ = adjusts; update(); }
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts) { adjustsWhenDisabled_ = adjusts; update(); }

    // Geometry, as layoutSubviews and draw use it.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    // Title and image side by side plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void stateDidChange() override;
    void setTintColor(std::optional<Color> color) override;

private:
    template <class T>
    using PerState = std::map<unsigned, T>;
    template <class T>
    static std::optional<T> lookup(const PerState<T>& values, ControlState state);
    static unsigned key(ControlState state) { return static_cast<unsigned>(state); }
    Size titleSize() const;
    Size imageSize() const;
    // Pushes the current state's values into the subviews.
    void update();

    ButtonType type_ = ButtonType::Custom;
    PerState<std::string> titles_;
    PerState<Color> titleColors_;
    PerState<Color> titleShadowColors_;
    PerState<ImagePtr> images_;
    PerState<ImagePtr> backgroundImages_;
    PerState<std::uint64_t> imageLoads_;  // pending loads' tokens
    PerState<ImagePtr> loadedImages_;
    PerState<AttributedString> attributedTitles_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool showsTouch_ = false;
    bool adjustsWhenHighlighted_ = true;
    bool adjustsWhenDisabled_ = true;
};

}  // namespace ui
