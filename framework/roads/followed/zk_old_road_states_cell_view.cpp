/*
 * Builds list rows for road traffic states, placing labels and pictures at fixed positions scaled
 * from the screen. initCustomRoadStatesCell first rejects roads it cannot show, then adds the
 * name, up to two direction columns through addDirection, the marks and the bottom line. Names,
 * level pictures and part of the video test come from the road lookup by code, so the kept road
 * lists must be stored before a row is built. Later changes to those lists do not reach a finished
 * row.
 */
#include "framework/roads/followed/zk_old_road_states_cell_view.h"

#include <cstdio>

#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/roads/followed/road_lookup.h"
#include "framework/roads/followed/zk_old_movie_local_object.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/segmented_control.h"

namespace {

using platform::Value;

// The clear background lets the row's white show through. The size is used as given, so callers
// scale it themselves.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, const char* colour, float size) {
    auto view = std::make_shared<ui::Label>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->setTextAlignment(ui::TextAlignment::Left);
    view->setTextColor(ZKOldSharedInterface::colorWithHexString(colour));
    view->setFont(ZKOldSharedInterface::getFont(size));
    view->setText(text);
    return view;
}

std::shared_ptr<ui::ImageView> picture(const ui::Rect& frame, const std::string& name) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(ZKOldSharedInterface::getBundleImage(name));
    // The image name doubles as the accessibility label, so renaming a picture also changes what
    // accessibility reads.
    view->setAccessibilityLabel(name);
    return view;
}

}  // namespace

ZKOldRoadStatesCellView::ZKOldRoadStatesCellView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::white());
}

std::string ZKOldRoadStatesCellView::getRoadNameByroadID(const std::string& roadCode) {
    return zk::roads::displayName(roadCode);
}

std::string ZKOldRoadStatesCellView::getNextRoadNameByroadID(const std::string& roadCode, const std::string& dircode) {
    return zk::roads::nextRoadText(roadCode, dircode);
}

bool ZKOldRoadStatesCellView::checkMovieRoadNameByroadID(const std::string& roadCode) {
    return zk::roads::recordListsVideo(roadCode);
}

ui::ImagePtr ZKOldRoadStatesCellView::getImageByIndex(const std::string& level) {
    return ZKOldSharedInterface::getBundleImage(zk::roads::levelImageName(level));
}

// Code 3 gives "南" for flag 1 and "北" for flag 2, so south to north. Codes other than 2, 3 and 4
// fall to the default, east to west; this covers 1 and also 0.
std::string ZKOldRoadStatesCellView::getDirctionNameByDirCode(int dircode, int flag) {
    const bool from = flag == 1;
    switch (dircode) {
        case 2: return from ? "西" : "东";
        case 3: return from ? "南" : "北";
        case 4: return from ? "北" : "南";
        default: return from ? "东" : "西";
    }
}

// Draws one direction inside a column that starts at x and is as wide as the column argument: the
// level picture on the left, the speed and the next road's name to its right.
void ZKOldRoadStatesCellView::addDirection(const ZKOldRoadDirStates& state, const std::string& roadCode, ui::Float x,
                                           ui::Float column) {
    const float sw = ZKOldSharedInterface::getScaleForViewWidth();
    const float sh = ZKOldSharedInterface::getScaleForViewHeight();
    // With a height scale of 1 the block starts at 51, below the name label, which ends at 39.
    const ui::Float top = 15 * sh + 16 * sh + 20 * sh;
    addSubview(picture({x, top, 27 * sw, 42 * sh}, zk::roads::levelImageName(state.states)));
    // The picture takes 27 and the gap 12, so at scale 1 a column of 160 leaves 121 for the text.
    const ui::Float textX = x + 27 * sw + 12 * sw, textWidth = column - 27 * sw - 12 * sw;
    addSubview(label({textX, top, textWidth, 18 * sh}, state.speed + "公里/小时", "595959", 18 * sh));
    // The two lines and their gap, 18 + 10 + 14, add up to the picture's height of 42, so text and
    // picture end level.
    addSubview(label({textX, top + 18 * sh + 10 * sh, textWidth, 14 * sh},
                     getNextRoadNameByroadID(roadCode, state.dircode), "595959", 14 * sh));
}

void ZKOldRoadStatesCellView::addBottomLine() {
    // The line lies inside the frame, one unit up from its lower edge, and is not scaled.
    auto line = std::make_shared<ui::View>(ui::Rect{0, frame().size.height - 1, frame().size.width, 1});
    line->setBackgroundColor(ZKOldSharedInterface::colorWithHexString(kLineColour));
    addSubview(line);
}

std::shared_ptr<ZKOldRoadStatesCellView> ZKOldRoadStatesCellView::initCustomRoadStatesCell(
    const ui::Rect& frame, const ZKOldRoadStatesForServer& info) {
    // The rejections come before the cell is made, so a caller gets either a complete row or a
    // null pointer and has to test for it.
    const std::string name = getRoadNameByroadID(info.code);
    if (ZKOldSharedInterface::checkStringisNULL(name)) return nullptr;
    if (!info.dirlist.isArray() || info.dirlist.items().empty()) return nullptr;
    auto cell = std::make_shared<ZKOldRoadStatesCellView>(frame);
    const float sw = ZKOldSharedInterface::getScaleForViewWidth();
    const float sh = ZKOldSharedInterface::getScaleForViewHeight();
    const ui::Float w = frame.size.width;
    // The margin is g and the column width c. At width 375 and scale 1, g is 16 and c is 171.5, so
    // the second column starts at 16 + 171.5 + 10 = 197.5.
    const ui::Float g = 16 * sw, c = (w - 2 * g) / 2;
    cell->addSubview(label({g, 15 * sh, c, 24 * sh}, name, "000000", 20 * sh));
    const auto& states = info.dirlist.items();
    // A road with one direction leaves the second column blank.
    for (std::size_t i = 0; i < states.size() && i < 2; ++i) {
        ZKOldRoadDirStates state;
        ZKInfSharedObject::dictionaryToEntity(states[i], &state);
        cell->addDirection(state, info.code, g + static_cast<ui::Float>(i) * (c + 10 * sw), c);
    }
    // Width and height both use the height scale, which keeps the mark square. At scale 1 it sits
    // at y 10, centred in a band of 52, and at width 375 its x is 327.
    const ui::Float mark = 32 * sh, markY = (52 * sh - 32 * sh) / 2, mapX = w - g - mark;
    cell->addSubview(picture({mapX, markY, mark, mark}, "RoadStates_map"));
    const auto cached = ZKOldMovieLocalObject::getMovieListByRoadID(info.code);
    // Either source is enough: the road's kept record or the separately stored video list. A
    // stored but empty list does not bring up the mark.
    if (checkMovieRoadNameByroadID(info.code) || (cached && cached->isArray() && !cached->items().empty()))
        cell->addSubview(picture({mapX - 18 * sw - mark, markY, mark, mark}, "RoadStates_movie"));
    cell->addBottomLine();
    return cell;
}

std::shared_ptr<ZKOldRoadStatesCellView> ZKOldRoadStatesCellView::initCustomCellView(const ui::Rect& frame,
                                                                                     const ZKOldRoadStatesForView& info) {
    auto cell = std::make_shared<ZKOldRoadStatesCellView>(frame);
    const float a = ZKOldSharedInterface::getScaleForViewWidth();
    const float b = ZKOldSharedInterface::getScaleForViewHeight();
    const ui::Float w = frame.size.width, h = frame.size.height;
    // Leaves room for the control on the right. At width 375 and scale 1 the name is 219 wide and
    // ends at 235, exactly where the control begins.
    const ui::Float nameWidth = w - 130 * a - 16 * a - 10 * a;
    cell->addSubview(label({16 * a, 12 * b, nameWidth, 18}, getRoadNameByroadID(info.code), "595959", 18));
    // atoi gives 0 for an empty text or one that is not a number, which the name lookup shows as
    // east to west.
    const int dircode = std::atoi(info.dircode.c_str());
    cell->addSubview(label({16 * a, (h - 12) / 2, 12, 12}, getDirctionNameByDirCode(dircode, 1), "999999", 12));
    // From, arrow and to are each 12 wide and start 18 apart, which leaves gaps of 6. These
    // offsets are not scaled, as the font sizes passed here are not either.
    cell->addSubview(picture({16 * a + 18, (h - 9) / 2, 12, 9}, "FirstView_roadDirRowIcon"));
    cell->addSubview(label({16 * a + 36, (h - 12) / 2, 12, 12}, getDirctionNameByDirCode(dircode, 2), "999999", 12));
    cell->addSubview(label({16 * a, h - 12 * b - 12, nameWidth, 12},
                           "延时:" + info.delaytime + "分钟  时速:" + info.speed + "公里/小时", "595959", 12));
    const auto look = zk::roads::levelLook(info.trafficindex);
    // The control serves as a two-part badge: the level's word on the selected side and its text
    // on the other.
    auto control = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{look.word, zk::roads::levelText(info.trafficindex)});
    control->setFrame({w - 10 * a - 130 * a, 12 * b, 130 * a, 34 * b});
    control->setSelectedSegmentIndex(0);
    control->setTintColor(ZKOldSharedInterface::colorWithHexString(look.colour));
    // Without this a tap would move the selection away from the level's word.
    control->setUserInteractionEnabled(false);
    cell->addSubview(control);
    cell->addBottomLine();
    return cell;
}
