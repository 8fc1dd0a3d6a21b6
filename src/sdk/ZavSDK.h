#pragma once
// The SDK layer as the game sees it: the bridge start-up and the analytics manager.
// (The ad, login and anti-addiction managers join here when they are built.)
#include "sdk/Common/NativeMgr.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/NativeTool/NativeToolMgr.h"
