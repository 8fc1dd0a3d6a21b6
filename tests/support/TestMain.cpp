/*
 * Marks this thread as the log's main one, then runs the linked tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetMainThread();
    return RUN_ALL_TESTS();
}
