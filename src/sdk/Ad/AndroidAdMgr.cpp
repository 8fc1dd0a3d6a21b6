/*
 * Forwards each ad operation as a static call on one Java class, through a handle that is kept
 * once it has been made. IsLoad is the only call that brings a value back.
 */
#include "sdk/Ad/AndroidAdMgr.h"

namespace ZavSDK::Scripts::Ad::Mgr {

// Waiting for the first call keeps construction free of Java access, which matters because AdMgr
// builds its manager during static initialisation. The reference points into jc_, so it is valid
// only while this object lives.
const engine::JavaClass& AndroidAdMgr::JC() {
    if (!jc_) jc_.emplace(JAVA_CLASS);
    return *jc_;
}

// The compiler cannot check the method text against the Java class; a misspelt name shows up only
// at run time.
void AndroidAdMgr::Call(const char* method, const std::string& adPlaceId) { JC().CallStatic(method, adPlaceId); }

void AndroidAdMgr::Init() { JC().CallStatic("Init"); }
void AndroidAdMgr::LoadRewardAd(const std::string& id) { Call("LoadRewardAd", id); }
void AndroidAdMgr::ShowRewardAd(const std::string& id) { Call("ShowRewardAd", id); }
void AndroidAdMgr::LoadBannerAd(const std::string& id) { Call("LoadBannerAd", id); }
void AndroidAdMgr::ShowBannerAd(const std::string& id) { Call("ShowBannerAd", id); }
void AndroidAdMgr::HideBannerAd(const std::string& id) { Call("HideBannerAd", id); }
void AndroidAdMgr::LoadInterAd(const std::string& id) { Call("LoadInterAd", id); }
void AndroidAdMgr::ShowInterAd(const std::string& id) { Call("ShowInterAd", id); }
void AndroidAdMgr::LoadNativeAd(const std::string& id) { Call("LoadNativeAd", id); }
void AndroidAdMgr::ShowNativeAd(const std::string& id) { Call("ShowNativeAd", id); }
void AndroidAdMgr::HideNativeAd(const std::string& id) { Call("HideNativeAd", id); }
// Call would drop the result, so this one goes to the class directly.
bool AndroidAdMgr::IsLoad(const std::string& id) { return JC().CallStatic<bool>("IsLoad", id); }

}  // namespace ZavSDK::Scripts::Ad::Mgr
