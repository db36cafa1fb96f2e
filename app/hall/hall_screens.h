#pragma once

struct ScreenOpeners;

// The hall's screens that other features open through the opener table.
namespace HallScreens {

// Installs the applicant-data forms (CompleteUserInfo, ChangViewController),
// online affairs (BanShiMainVC), the department directory
// (DepartmentsMainVC), the document library (ImageDBVC) and the handling
// record (QueryDetailVC).
void install(ScreenOpeners& openers);

}  // namespace HallScreens
