#pragma once

#include <memory>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace ui {
class Button;
class Label;
class TableViewCell;
class View;
}  // namespace ui

// The wallet screens' palette and the pieces several of them build alike.
namespace WalletStyle {

inline constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
inline constexpr ui::Color kMainText = ui::Color::rgb(73, 73, 73);
inline constexpr ui::Color kSecondaryText = ui::Color::rgb(153, 153, 153);
inline constexpr ui::Color kAccent = ui::Color::rgb(71, 202, 187);

// "btn_normal" stretched from its middle: the wallet's button background.
ui::ImagePtr buttonImage();
// A button on the stretched "btn_normal" picture with a white title.
std::shared_ptr<ui::Button> button(const ui::Rect& frame, const std::string& title, ui::Float fontSize);
// A one-line label of the system font.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, ui::Float fontSize,
                                 const ui::Color& colour);
// A 30-high table header whose 14-point secondary text sits at its left.
std::shared_ptr<ui::View> tableHeader(ui::Float width, const std::string& text);

// A 50-high menu row: a disclosure indicator and the title (16-point main
// text, 100 x 20 at (28, 15)).
std::shared_ptr<ui::TableViewCell> menuRow(const std::string& title);

// The activity indicator over a screen's view while a request is out: it
// takes the view's touches (the navigation bar stays live).
void showActivity(const std::shared_ptr<ui::View>& view);
void hideActivity(const std::shared_ptr<ui::View>& view);

}  // namespace WalletStyle
