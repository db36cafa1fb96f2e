#pragma once

// ZKVimbo, the traffic framework: the one header the application includes.
#include "framework/bicycle/commute/zk_bike_dowork_view_start_controller.h"
#include "framework/bicycle/stations/zk_bike_view_controller.h"
#include "framework/core/zk_pub_shared_service.h"
#include "framework/core/zkvimbo_library.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/roads/home/zk_home_page_view_controller.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "framework/roads/home/zk_oldhome_page_view_controller.h"
#include "framework/roads/navigation/route_plan_opening.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"
#include "framework/roads/web/zk_oldweb_view_controller.h"
#include "framework/violations/zk_illegal_shared_object.h"
#include "framework/violations/older/zk_old_edit_car_view_controller.h"
#include "framework/violations/parking/zk_park_view_controller.h"
#include "framework/violations/screens/zk_illegal_detail_view_controller.h"
#include "framework/violations/screens/zk_illegal_query_view_controller.h"
