#pragma once

struct ScreenOpeners;

// The life services' screens that other features open through the opener
// table: the school module (PommetVC, the children page, the parent form),
// the discover tab with its activities and the school-bus page.
namespace LifeScreens {

void install(ScreenOpeners& openers);

}  // namespace LifeScreens
