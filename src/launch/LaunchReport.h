#pragma once
// What the launch did in this process, for the player's summary and its exit status: the
// launch steps in the order they ran, the step an exception ended, how the update check ended,
// and the views the scripts opened. The launch and the UI manager write it; nothing in the game
// reads it.
#include <string>
#include <vector>

struct LaunchReport {
    // Launches started (a second one follows GameManager.GoLauncher from the scripts).
    int launches = 0;
    // The stage the launch is in ("manifests", "PreloadBattleRes", "Init-Tarn-Framework",
    // "update check", "Init-Lua", "Home"); the last one reached when it stopped.
    std::string stage;
    // Every stage in the order entered.
    std::vector<std::string> stages;
    // The stage an exception ended, with the exception's message; empty when none did.
    std::string failedStage;
    std::string failure;
    // "up to date", "updated N files", "gave up (Reason): detail", "timed out after S s";
    // empty until the launch has stopped waiting for the check.
    std::string updateOutcome;
    bool updateGaveUp = false;
    // What the launch bar shows: its value (0 to 1) and its text ("45%").
    float barValue = 0;
    std::string barText;
    // Every view path opened through the UI manager, in order (a view opened twice counts twice
    // only when it was closed in between).
    std::vector<std::string> viewsOpened;

    // Enters a stage.
    void Enter(const std::string& name) {
        stage = name;
        stages.push_back(name);
    }

    static LaunchReport& Current();
    // Forgets everything, as a new process starts (tests, the player at start-up).
    static void Reset();
};
