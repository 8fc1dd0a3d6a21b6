// The bridge front: typed calls reach the installed bridge, failures are logged and give the
// empty result, and a replacement bridge takes over without the callers noticing.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "engine/device/JavaClass.h"

using engine::JavaArgs;
using engine::JavaCall;
using engine::JavaClass;
using engine::JavaResult;
using engine::JavaReturn;

namespace {

// Records calls in order and answers by the expected return kind alone. CheckClass accepts every
// name, so a made-up class such as "any.Class" counts as valid.
class FakeBridge : public engine::JavaBridge {
public:
    std::vector<std::pair<JavaCall, JavaReturn>> seen;
    void CheckClass(const std::string&, bool) override {}
    JavaResult Invoke(const JavaCall& call, JavaReturn expected) override {
        seen.emplace_back(call, expected);
        if (expected == JavaReturn::Bool) return true;
        if (expected == JavaReturn::String) return std::string("from fake");
        return {};
    }
};

class JavaBridgeTest : public vtest::DeviceTest {
protected:
    void TearDown() override {
        // The installed bridge outlives the test. Installing null puts the simulated SDK back in
        // charge for the next one.
        engine::JavaBridge::Install(nullptr);
        DeviceTest::TearDown();
    }
};

TEST_F(JavaBridgeTest, ArgumentsKeepTheirTypesAndSeveralTextsBecomeSeveralArguments) {
    auto fake = std::make_shared<FakeBridge>();
    engine::JavaBridge::Install(fake);
    JavaClass jc("any.Class");
    // The exact types matter: the bridge receives an int and a float as such, not converted to a
    // common number type.
    jc.CallStatic("M", std::string("a"), int32_t{7}, 1.5f);
    EXPECT_TRUE(jc.CallStatic<bool>("B"));
    // A vector is spread into separate arguments: three texts arrive as three arguments, not as
    // one list.
    EXPECT_EQ(jc.CallStatic<std::string>("S", std::vector<std::string>{"x", "y", "z"}), "from fake");
    auto obj = jc.GetStaticInstance();
    ASSERT_TRUE(obj.valid());
    obj.Call("OnInstance", int32_t{2});

    // M, B, S and OnInstance. Fetching the static instance does not pass through Invoke, so it is
    // not among them.
    ASSERT_EQ(fake->seen.size(), 4u);
    EXPECT_EQ(fake->seen[0].first.args, (JavaArgs{std::string("a"), int32_t{7}, 1.5f}));
    EXPECT_EQ(fake->seen[0].second, JavaReturn::Void);
    EXPECT_EQ(fake->seen[1].second, JavaReturn::Bool);
    EXPECT_EQ(fake->seen[2].first.args, (JavaArgs{std::string("x"), std::string("y"), std::string("z")}));
    EXPECT_EQ(fake->seen[2].second, JavaReturn::String);
    EXPECT_TRUE(fake->seen[3].first.onInstance);
    EXPECT_FALSE(fake->seen[0].first.onInstance);
}

TEST_F(JavaBridgeTest, WithoutAnInstalledBridgeTheSimulatedSdkAnswers) {
    JavaClass tool(engine::SimulatedNativeSdk::TOOL_MGR);
    EXPECT_FALSE(tool.GetStaticInstance().Call<bool>("IsNotchScreen"));
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].call.method, "IsNotchScreen");
}

TEST_F(JavaBridgeTest, FailedCallsAreLoggedAndGiveTheEmptyResult) {
    // Constructing a JavaClass for an unknown name does not throw; it logs an error and leaves the
    // object invalid. Calls on it still return, with an empty text here.
    JavaClass unknown("com.nowhere.Nothing");
    EXPECT_FALSE(unknown.valid());
    EXPECT_EQ(unknown.CallStatic<std::string>("Anything"), "");

    JavaClass events(engine::SimulatedNativeSdk::EVENT_HELPER);
    EXPECT_TRUE(events.valid());
    // No INSTANCE field on a class of static methods.
    EXPECT_FALSE(events.GetStaticInstance().valid());
    // A calling object that was never fetched reaches nothing.
    engine::JavaObject none;
    EXPECT_FALSE(none.Call<bool>("IsNotchScreen"));

    auto errors = Lines(engine::LogType::Error);
    // Two errors come from the unknown class, one from the missing INSTANCE field and one from the
    // call on the empty object, in that order.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].text.find("ClassNotFoundException: com.nowhere.Nothing"), std::string::npos);
    EXPECT_NE(errors[2].text.find("NoSuchFieldError"), std::string::npos);
    EXPECT_NE(errors[3].text.find("empty Java object"), std::string::npos);
}

}  // namespace
