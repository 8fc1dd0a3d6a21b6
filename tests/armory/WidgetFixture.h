/*
 * Lets tests read an armory entry's widgets by their path below a root object. The readers for
 * text, image and active state all go through At, so a wrong path is reported in one place.
 */
#pragma once
// Reading the widgets of an armory entry in tests.
#include <string>

#include "armory/ArmoryFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace armory_test {

class WidgetTest : public ArmoryTest {
public:
    // An empty path means the root itself. A path that is not found fails the test with its name
    // and gives null.
    static engine::GameObject* At(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    static std::string TextAt(engine::GameObject* root, const std::string& path) {
        return At(root, path)->GetComponent<engine::Text>()->text;
    }
    static engine::Image* ImageAt(engine::GameObject* root, const std::string& path) {
        return At(root, path)->GetComponent<engine::Image>();
    }
    static bool ActiveAt(engine::GameObject* root, const std::string& path) { return At(root, path)->activeSelf(); }
};

}  // namespace armory_test
