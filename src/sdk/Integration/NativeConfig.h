/*
 * Holds the SDK layer's run-time switches together with its path, file name and marker texts.
 * Longer paths are built at start-up from shorter ones, mostly through Join, so a changed folder
 * or name carries through to the paths derived from it. The strings are initialised in the order
 * they stand in the class, so a part must stay above every path that uses it. The two switches are
 * atomic and may change while the program runs; the strings are const.
 */
#pragma once
// Fixed paths, names and switches of the SDK layer.
#include <atomic>
#include <string>

namespace ZavSDK::Scripts::Integration::SDKConfig {

class NativeConfig {
public:
    // Joins two path parts, inserting "/" only where neither part supplies one.
    static std::string Join(const std::string& a, const std::string& b);

    // Set in the editor build (VANTAGE_SDK_PLATFORM=Editor): the bridge then skips the native
    // configuration calls. Changeable at run time for tests of either start-up.
    static inline std::atomic<bool> IS_EDITOR{
#ifdef VANTAGE_SDK_PLATFORM_EDITOR
        true
#else
        false
#endif
    };
    // The SDK log's switch (ZavLogger). Read from any thread (error reports come from all).
    static inline std::atomic<bool> LOG_ENABLE{true};

    // Join sees the trailing slash and adds none of its own.
    static inline const std::string ANDROID_CONFIG_EXPORT_PATH = "Assets/Resources/ZavSdkConfig/Android/";
    static inline const std::string IOS_CONFIG_EXPORT_PATH = "Assets/Resources/ZavSdkConfig/iOS/";
    static inline const std::string INIT_CONFIG_ANDROID_DEFAULT_NAME = "ZAV_INIT_CONFIG_ANDROID";
    static inline const std::string INIT_CONFIG_IOS_DEFAULT_NAME = "ZAV_INIT_CONFIG_IOS";
    static inline const std::string AD_CONFIG_ANDROID_DEFAULT_NAME = "ZAV_AD_CONFIG_ANDROID";
    static inline const std::string AD_CONFIG_IOS_DEFAULT_NAME = "ZAV_AD_CONFIG_IOS";

    // Gives "Assets/Resources/ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID.asset". The extension
    // is added here and not in the name constant, because the load paths below need the bare name.
    static inline const std::string ANDROID_INIT_CONFIG_EXPORT_PATH =
        Join(ANDROID_CONFIG_EXPORT_PATH, INIT_CONFIG_ANDROID_DEFAULT_NAME + ".asset");
    static inline const std::string IOS_INIT_CONFIG_EXPORT_PATH =
        Join(IOS_CONFIG_EXPORT_PATH, INIT_CONFIG_IOS_DEFAULT_NAME + ".asset");
    static inline const std::string ANDROID_AD_CONFIG_EXPORT_PATH =
        Join(ANDROID_CONFIG_EXPORT_PATH, AD_CONFIG_ANDROID_DEFAULT_NAME + ".asset");
    static inline const std::string IOS_AD_CONFIG_EXPORT_PATH =
        Join(IOS_CONFIG_EXPORT_PATH, AD_CONFIG_IOS_DEFAULT_NAME + ".asset");

    // Folders of the configuration assets among the built-in resources.
    static inline const std::string ANDROID_CONFIG_LOAD_FOLDER = "ZavSdkConfig/Android";
    // No trailing slash here, unlike the export folders, so Join inserts one.
    static inline const std::string IOS_CONFIG_LOAD_FOLDER = "ZavSdkConfig/iOS";
    // Gives "ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID", the export path without
    // "Assets/Resources/" and ".asset". The shared name constant keeps the two in step, but the
    // folder is written out in both places and has to be changed in both.
    static inline const std::string ANDROID_INIT_CONFIG_LOAD_PATH =
        Join(ANDROID_CONFIG_LOAD_FOLDER, INIT_CONFIG_ANDROID_DEFAULT_NAME);
    static inline const std::string IOS_INIT_CONFIG_LOAD_PATH = Join(IOS_CONFIG_LOAD_FOLDER, INIT_CONFIG_IOS_DEFAULT_NAME);
    static inline const std::string ANDROID_AD_CONFIG_LOAD_PATH =
        Join(ANDROID_CONFIG_LOAD_FOLDER, AD_CONFIG_ANDROID_DEFAULT_NAME);
    static inline const std::string IOS_AD_CONFIG_LOAD_PATH = Join(IOS_CONFIG_LOAD_FOLDER, AD_CONFIG_IOS_DEFAULT_NAME);

    // Must keep its trailing slash: STRING_VALUE_XML_PATH appends to it with a plain + instead of
    // Join.
    static inline const std::string ANDROID_FILE_PATH = "Assets/Plugins/Android/";
    static inline const std::string ANDROID_ZAV_LIBS_PATH = "Assets/Plugins/Android/libs/ZavLibs";
    static inline const std::string ANDROID_GOOGLE_SERVICES_NAME = "google-services.json";
    static inline const std::string MANIFEST_MAIN_NAME = "AndroidManifest.xml";
    static inline const std::string MANIFEST_LAUNCHER_NAME = "LauncherManifest.xml";
    static inline const std::string GRADLE_PROJECT_NAME = "baseProjectTemplate.gradle";
    static inline const std::string GRADLE_LAUNCHER_NAME = "launcherTemplate.gradle";
    static inline const std::string GRADLE_MAIN_NAME = "mainTemplate.gradle";
    static inline const std::string STRING_VALUE_XML_NAME = "strings.xml";
    static inline const std::string GRADLE_PROJECT_IN_PROJECT_PATH = Join(ANDROID_FILE_PATH, GRADLE_PROJECT_NAME);
    static inline const std::string GRADLE_LAUNCHER_IN_PROJECT_PATH = Join(ANDROID_FILE_PATH, GRADLE_LAUNCHER_NAME);
    static inline const std::string GRADLE_MAIN_IN_PROJECT_PATH = Join(ANDROID_FILE_PATH, GRADLE_MAIN_NAME);
    static inline const std::string MANIFEST_MAIN_IN_PROJECT_PATH = Join(ANDROID_FILE_PATH, MANIFEST_MAIN_NAME);
    static inline const std::string ANDROID_GOOGLE_SERVICES_PATH = Join(ANDROID_FILE_PATH, ANDROID_GOOGLE_SERVICES_NAME);
    // Gives "Assets/Plugins/Android/res/values/strings.xml".
    static inline const std::string STRING_VALUE_XML_PATH = ANDROID_FILE_PATH + "res/values/" + STRING_VALUE_XML_NAME;
    // The trailing slash is needed here as well, since IOS_POD_FILE_PATH is a plain concatenation
    // giving "Assets/Plugins/iOS/CopyFiles/Podfile".
    static inline const std::string IOS_FILE_PATH = "Assets/Plugins/iOS/";
    static inline const std::string POD_FILE_DEFAULT_NAME = "Podfile";
    static inline const std::string IOS_POD_FILE_PATH = IOS_FILE_PATH + "CopyFiles/" + POD_FILE_DEFAULT_NAME;

    // Markers in the Android and iOS project files; leading blanks are part of them.
    static inline const std::string START_FLAG_GRADLE_IMPLEMENT = "// ZAVSDK_START_FLAG_GRADLE_IMPLEMENT";
    static inline const std::string END_FLAG_GRADLE_IMPLEMENT = "// ZAVSDK_END_FLAG_GRADLE_IMPLEMENT";
    static inline const std::string START_FLAG_GOOGLE_SERVICES = "// ZAVSDK_START_FLAG_GOOGLE_SERVICES";
    static inline const std::string END_FLAG_GOOGLE_SERVICES = "// ZAVSDK_END_FLAG_GOOGLE_SERVICES";
    // Compared as bytes, the Chinese text matches only in a file that uses the same encoding as
    // this literal.
    static inline const std::string START_FLAG_MANIFEST_ACTIVITY = "        <!-- 自定义Activity -->";
    static inline const std::string START_FLAG_MANIFEST_ANDROID_9 = "        <!-- Android 9以上适配-->";
    static inline const std::string START_FLAG_MANIFEST_TOPON = "        <!-- TOPON 配置 -->";
    static inline const std::string START_FLAG_MANIFEST_MAX = "        <!-- MAX 配置 -->";
    static inline const std::string START_FLAG_ANDROID_MANIFEST = "        <!-- ZAV 配置 -->";
    // Nine blanks follow the slashes here, but eight in END_FLAG_COMMON_V2. Evening them out would
    // stop the marker from matching text written in the present form.
    static inline const std::string START_FLAG_GRADLE_ZAV_MAVEN = "//         <!-- ZAV MAVEN 配置 -->";
    static inline const std::string END_FLAG_COMMON_V2 = "//        <!-- END -->";
    // Left without a closing bracket, so a tag that carries attributes matches too.
    static inline const std::string START_FLAG_APPLICATION = "<application";
    static inline const std::string END_FLAG_APPLICATION = "</application>";
    // This text is also the tail of END_FLAG_COMMON_V2, so a plain substring search for it finds
    // that marker as well.
    static inline const std::string END_FLAG_COMMON = "        <!-- END -->";
    // Each pod start marker is also the beginning of its end marker, so a substring search for "#
    // pod implement" hits the line "# pod implement end" too. Only a whole-line comparison tells
    // them apart.
    static inline const std::string START_FLAG_POD_IMPLEMENT = "# pod implement";
    static inline const std::string END_FLAG_POD_IMPLEMENT = "# pod implement end";
    static inline const std::string START_FLAG_POD_GIT = "# pod git";
    static inline const std::string END_FLAG_POD_GIT = "# pod git end";
    static inline const std::string START_FLAG_POD_DEFINITIONS = "# pod definition";
    static inline const std::string END_FLAG_POD_DEFINITIONS = "# pod definition end";
};

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
