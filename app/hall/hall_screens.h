#pragma once

struct ScreenOpeners;

// The hall's screens that other features open through the opener table.
namespace HallScreens {

// Installs the applicant-data forms (CompleteUserInfo, ChangViewController).
void install(ScreenOpeners& openers);

}  // namespace HallScreens
