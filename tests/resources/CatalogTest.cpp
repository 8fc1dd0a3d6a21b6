// The addressable catalog: its checks name the file and the place; lookups follow its order.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/resources/AddressablesCatalog.h"
#include "engine/resources/ContentFiles.h"

namespace {

using engine::AddressablesCatalog;

// The name is passed twice because errors arise in two stages: the JSON reader reports syntax, and
// Parse reports entries that are well formed but wrong. Both have to carry the file's name, which
// the test below checks through file().
AddressablesCatalog ParseText(const std::string& text) {
    return AddressablesCatalog::Parse(engine::ParseContentJson(text, "catalog.json"), "catalog.json");
}

TEST(Catalog, BadCatalogsNameTheFileAndThePlace) {
    struct Case {
        std::string text;
        const char* place;
    };
    // Each place is a substring of the expected message, so the rest of the wording may change. In
    // the last case the text before the brackets takes 12 columns, so column 268 is the 256th
    // bracket. With the enclosing object that is the 257th level of nesting, where the parser
    // stops long before the 300 brackets end.
    const Case cases[] = {
        {"{\"entries\": [\n  {\"key\": \"a\", \"file\": \"x.png\"},\n  {\"key\": \"b\" \"file\": \"y.png\"}\n]}", "catalog.json: not valid JSON at line 3, column"},
        {"{\"entries\": {}}", "{\"entries\": [...]}"},
        {"{\"entries\": [], \"extra\": 1}", "unknown key 'extra'"},
        {"{\"entries\": [{\"file\": \"x.png\"}]}", "entries[0]: 'key'"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\"}, {\"key\": \"b\"}]}", "entries[1] (key 'b'): 'file'"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.doc\"}]}", "not an asset format"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\", \"type\": \"Sound\"}]}", "'Sound' is not an asset type"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\", \"type\": \"AudioClip\"}]}", "cannot be a AudioClip"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"../x.png\"}]}", "inside the content folder"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\", \"labels\": [1]}]}", "'labels'"},
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\"}, {\"key\": \"a\", \"file\": \"y.png\"}]}",
         "entries[1] (key 'a'): the key is already listed with the type Texture2D at entries[0]"},
        // Found by fuzzing: a number beyond a double ended the process at start-up.
        {"{\"entries\": [{\"key\": \"a\", \"file\": \"x.png\", \"labels\": [1e400]}]}",
         "catalog.json: not valid JSON: number overflow parsing '1e400'"},
        {"{\"entries\": " + std::string(300, '[') + "}", "not valid JSON at line 1, column 268: nested deeper"},
    };
    for (auto& c : cases) {
        try {
            ParseText(c.text);
            // ADD_FAILURE records the failure and lets the loop go on, whereas FAIL would leave
            // the test and skip the remaining cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.file(), "catalog.json");
            EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
        }
    }
}

// The key "a" is listed twice, which is allowed here because the two files have different types.
// Two entries with the same key and type are refused, as the cases above show.
TEST(Catalog, LocatesByKeyOrLabelInCatalogOrderAndByType) {
    auto catalog = ParseText(R"({"entries": [
        {"key": "b", "file": "b.mat", "labels": ["shared", "mats"]},
        {"key": "a", "file": "a.png", "labels": ["shared"]},
        {"key": "a", "file": "a.spriteatlas"},
        {"key": "c", "file": "c.prefab", "labels": ["shared"]}
    ]})");
    // A label collects its entries in file order: b, a, c, not sorted by key. The second "a" entry
    // has no label and is left out.
    auto shared = catalog.Locate("shared");
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0]->primaryKey, "b");
    EXPECT_EQ(shared[1]->primaryKey, "a");
    EXPECT_EQ(shared[2]->primaryKey, "c");
    // The entry states no type, so it comes from the .png extension.
    EXPECT_EQ(shared[1]->resourceType, "Texture2D");
    // Without a type both "a" entries match. Asking for SpriteAtlas or Sprite narrows the result
    // to one, and the atlas does not count as a Sprite.
    EXPECT_EQ(catalog.Locate("a").size(), 2u);
    EXPECT_EQ(catalog.Locate("a", "SpriteAtlas").size(), 1u);
    EXPECT_EQ(catalog.Locate("a", "Sprite").size(), 1u);  // the texture as a whole-image sprite
    // A prefab entry, whose own type is GameObject, also answers a request for Transform.
    EXPECT_EQ(catalog.Locate("c", "Transform").size(), 1u);
    EXPECT_TRUE(catalog.Locate("shared", "AudioClip").empty());
    EXPECT_TRUE(catalog.Locate("nothing").empty());
}

TEST(Catalog, ThePackagedCatalogHoldsThePreloadLabels) {
    auto catalog = AddressablesCatalog::Load(std::filesystem::path(VANTAGE_CONTENT_DIR) / "catalog.json");
    struct Label {
        const char* name;
        const char* type;
    };
    for (auto [label, type] : {Label{"preload_gameObject", "GameObject"}, Label{"preload_audio", "AudioClip"},
                               Label{"preload_materials", "Material"}, Label{"preload_spriteatlas", "SpriteAtlas"}}) {
        auto found = catalog.Locate(label);
        // The count is checked first because the loop below would pass without checking anything
        // if the label had no entries.
        EXPECT_GE(found.size(), 2u) << label;
        for (auto& loc : found) EXPECT_EQ(loc->resourceType, type) << loc->primaryKey;
    }
}

}  // namespace
