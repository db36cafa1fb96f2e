#pragma once

#include <string>

#include "app/shell/screen_openers.h"

// The operator's web modules that the home page's side menu and the older
// menu pages open, each with its address (query values escaped once), title
// and mode, from the signed-in user and the stored region. The region code
// goes into addresses as a decimal integer (0 while none is stored).
namespace CityModules {

// The stored region code "pos" read as an integer; 0 when absent or not a
// number.
int regionId();

ScreenOpeners::WebModule myEday();     // "我的E天": account, region, token
ScreenOpeners::WebModule tongcg();     // "同城购": region; shopping mode
ScreenOpeners::WebModule quenmar();    // "Quenmar" on the second web server; health mode
ScreenOpeners::WebModule inquiry();    // "查询" on the second web server
// The older pages' forms: Quenmar on the web server with token and region,
// the query page on the web server, "企业通" and the forum page "Vimbo吧".
ScreenOpeners::WebModule quenmarWithToken();
ScreenOpeners::WebModule inquiryOnWebServer();
ScreenOpeners::WebModule qyt();
ScreenOpeners::WebModule forum();

}  // namespace CityModules
