/*
 * Checks that one emptiness test gives the same answer for C strings, std::string, optionals,
 * pointers, vectors and maps: absent and zero-length both count as empty, and anything with at
 * least one character or element does not.
 */
#include "sdk/Utils/CommonUtils.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ZavSDK::Scripts::Utils::CommonUtils;

TEST(CommonUtils, TextIsEmptyWhenAbsentOrZeroLength) {
    // A typed variable, because a bare nullptr carries no pointed-to type by which to choose the
    // text form.
    const char* none = nullptr;
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(none));
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(""));
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(std::optional<std::string>()));
    // Blanks are not trimmed: a single space has length 1 and counts as text.
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(" "));
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(std::string("a")));
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(std::optional<std::string>("a")));
    std::string text = "x";
    const std::string* absent = nullptr;
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(absent));
    // A pointer that is set is looked through, so the answer depends on the text behind it.
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(&text));
}

TEST(CommonUtils, CollectionsArraysAndMaps) {
    std::vector<int> list;
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(list));
    // The element's value does not matter, only that there is one: a list holding 0 is not empty.
    list.push_back(0);
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(list));
    std::vector<std::string> texts{""};  // one element, even if it is empty text
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(texts));
    std::map<std::string, int> map;
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(map));
    map["k"] = 1;
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(map));
    const std::vector<int>* absent = nullptr;
    EXPECT_TRUE(CommonUtils::IsNullOrEmpty(absent));
    EXPECT_FALSE(CommonUtils::IsNullOrEmpty(&list));
}

}  // namespace
