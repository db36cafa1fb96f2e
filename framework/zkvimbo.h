#pragma once

// ZKVimbo, the traffic framework: the one header the application includes.
#include "framework/core/zk_pub_shared_service.h"
#include "framework/core/zkvimbo_library.h"
#include "framework/violations/zk_illegal_shared_object.h"
#include "framework/violations/older/zk_old_edit_car_view_controller.h"
#include "framework/violations/screens/zk_illegal_detail_view_controller.h"
#include "framework/violations/screens/zk_illegal_query_view_controller.h"
