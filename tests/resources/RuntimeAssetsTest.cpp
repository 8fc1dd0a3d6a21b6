// Assets made at run time belong to the engine that made them.
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/resources/RuntimeAssets.h"
#include "engine/resources/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::Ref;
using engine::RuntimeAssets;
using engine::Texture2D;

class RuntimeAssetsTest : public vtest::EngineTest {
protected:
    static Texture2D* Made() { return RuntimeAssets::Adopt(std::make_unique<Texture2D>(2, 2)); }
};

// Another engine running at the same time neither counts nor collects them; each engine's end
// with it, and the engine after starts with none.
TEST_F(RuntimeAssetsTest, EachEngineHoldsOnlyItsOwnAndEndsThemWithIt) {
    Ref<Texture2D> outer(Made());
    Ref<Texture2D> outerDestroyed(Made());
    engine::Object::DestroyImmediate(outerDestroyed.get());
    EXPECT_EQ(RuntimeAssets::Count(), 2u);  // the destroyed one's memory waits for a collection
    Ref<Texture2D> inner;
    {
        Engine other(Settings());
        EXPECT_EQ(RuntimeAssets::Count(), 0u);
        inner = Ref<Texture2D>(Made());
        EXPECT_EQ(RuntimeAssets::Count(), 1u);
    }
    EXPECT_FALSE(inner);
    EXPECT_TRUE(outer);
    EXPECT_EQ(RuntimeAssets::Count(), 2u);  // the other engine's collection left these alone
    RuntimeAssets::Collect();
    EXPECT_EQ(RuntimeAssets::Count(), 1u);

    engine_.reset();
    EXPECT_FALSE(outer);
    EXPECT_EQ(RuntimeAssets::Count(), 0u);
    EXPECT_THROW(Made(), std::logic_error);
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_EQ(RuntimeAssets::Count(), 0u);
}

}  // namespace
