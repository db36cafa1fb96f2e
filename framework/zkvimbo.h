#pragma once

// ZKVimbo, the traffic framework: the one header the application includes.
#include "framework/core/zk_pub_shared_service.h"
#include "framework/core/zkvimbo_library.h"
#include "framework/violations/zk_illegal_shared_object.h"
