#pragma once

struct ScreenOpeners;

// The online applications' screens that other features open.
namespace ApplicationScreens {

// Installs the material list of an application (ApplyDetailCVC) and the
// own-applications list (MyApplyVC).
void install(ScreenOpeners& openers);

}  // namespace ApplicationScreens
