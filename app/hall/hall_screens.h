#pragma once

struct ScreenOpeners;

// The hall's screens that other features open through the opener table.
namespace HallScreens {

// Installs the applicant-data forms (CompleteUserInfo, ChangViewController),
// online affairs (BanShiMainVC), the department directory
// (DepartmentsMainVC), the document library (ImageDBVC), the handling
// record (QueryDetailVC), affair tracking (QueryMainVC), government news
// (ZhengWuSummaryVC), the consultation home (ConsultMainVC), the photo
// consultation (VmViewController) and the older entry (MainVC).
void install(ScreenOpeners& openers);

}  // namespace HallScreens
