#pragma once

#include <vector>

#include "app/common/session_model.h"

namespace ui {
class GroupAvatarView;
}

// Fills a group's composed avatar from its member rows, as the contact,
// group and conversation rows share it: reset, the total set to the number
// of rows, then the rows from the last to the first, at most four, each with
// its picture (the city server's base address followed directly by the
// row's path, "chatListCellHead.png" without a path) and its name as
// initials, then relayout. A cached picture shows at once; a missing one
// shows "chatListCellHead.png" and replaces it when it arrives, but only
// while the view still shows these rows (no reset since). Main thread.
void fillMemberAvatars(ui::GroupAvatarView& composer, const std::vector<SessionModel>& members);
