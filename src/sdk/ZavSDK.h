#pragma once
// The SDK layer as the game sees it: the bridge start-up, the analytics, ad, login and
// anti-addiction managers.
#include "sdk/Ad/AdMgr.h"
#include "sdk/AntiAddiction/AntiAddictionMgr.h"
#include "sdk/Login/LoginMgr.h"
#include "sdk/Common/NativeMgr.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/NativeTool/NativeToolMgr.h"
