#pragma once

#include <memory>
#include <string>

#include "framework/roads/followed/zk_old_road_models.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

// One row of the followed-roads list: the road's display name, up to two
// directions (level picture, speed, the road each leads to), a map mark and,
// when the road has videos, a video mark. Built whole at creation from the
// road's states and the kept road lists; it keeps no state.
class ZKOldRoadStatesCellView : public ui::View {
public:
    static constexpr const char* kLineColour = "cbcccc";

    // The row for a road's states; nothing when the road is in neither kept
    // list (no display name) or has no direction state.
    static std::shared_ptr<ZKOldRoadStatesCellView> initCustomRoadStatesCell(const ui::Rect& frame,
                                                                             const ZKOldRoadStatesForServer& info);
    // The spare layout of one direction's state (nothing of the system
    // shows it).
    static std::shared_ptr<ZKOldRoadStatesCellView> initCustomCellView(const ui::Rect& frame,
                                                                       const ZKOldRoadStatesForView& info);

    static std::string getRoadNameByroadID(const std::string& roadCode);
    static std::string getNextRoadNameByroadID(const std::string& roadCode, const std::string& dircode);
    static bool checkMovieRoadNameByroadID(const std::string& roadCode);
    static ui::ImagePtr getImageByIndex(const std::string& level);
    // One character: flag 1 the side a direction comes from, else where it goes.
    static std::string getDirctionNameByDirCode(int dircode, int flag);

    explicit ZKOldRoadStatesCellView(const ui::Rect& frame);

private:
    void addDirection(const ZKOldRoadDirStates& state, const std::string& roadCode, ui::Float x, ui::Float column);
    void addBottomLine();
};
