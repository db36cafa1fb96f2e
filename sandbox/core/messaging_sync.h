#pragma once

namespace sandbox {

struct Context;

// Brings the messaging hub in line with the city's state, as the
// operator's servers keep the two together: every pair of residents who are
// friends of each other is a buddy pair, and every group has its messaging
// group (a group the hub does not know is made, and the city's group takes
// the hub's id as its code). Signs each resident in on a connection of its
// own for the work and off again; the events this raises go nowhere.
void syncMessagingRelations(Context& context);

}  // namespace sandbox
