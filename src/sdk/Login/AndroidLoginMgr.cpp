/*
 * Passes each login operation to a Java object under the same method name, with the provider as a
 * number and the configuration as JSON text. DoInit has to run first, because it fills the static
 * JC and JO; being static, these are shared by all instances of the class.
 */
#include "sdk/Login/AndroidLoginMgr.h"

#include "sdk/Utils/JsonUtil.h"

namespace ZavSDK::Scripts::Login::Mgr {

using Utils::JsonUtil;

namespace {
// The Java methods take the provider as a plain integer, so GOOGLE is passed as 2.
int32_t Arg(ZavLoginTypeEnum type) { return static_cast<int32_t>(type); }
}  // namespace

void AndroidLoginMgr::DoInit(const ZavLoginInitConfig& config) {
    JC.emplace(JAVA_CLASS);
    JO = JC->GetStaticInstance();
    JO.Call("DoInit", JsonUtil::ToString(config));
}

void AndroidLoginMgr::DoLogin(ZavLoginTypeEnum type) { JO.Call("DoLogin", Arg(type)); }
void AndroidLoginMgr::DoLogout(ZavLoginTypeEnum type) { JO.Call("DoLogout", Arg(type)); }
bool AndroidLoginMgr::IsLogin(ZavLoginTypeEnum type) { return JO.Call<bool>("IsLogin", Arg(type)); }
std::string AndroidLoginMgr::GetAssetToken(ZavLoginTypeEnum type) {
    return JO.Call<std::string>("GetAssetToken", Arg(type));
}
std::string AndroidLoginMgr::GetUserId(ZavLoginTypeEnum type) { return JO.Call<std::string>("GetUserId", Arg(type)); }
std::string AndroidLoginMgr::GetUserName(ZavLoginTypeEnum type) {
    return JO.Call<std::string>("GetUserName", Arg(type));
}
std::string AndroidLoginMgr::GetPhotoUrl(ZavLoginTypeEnum type) {
    return JO.Call<std::string>("GetPhotoUrl", Arg(type));
}

}  // namespace ZavSDK::Scripts::Login::Mgr
