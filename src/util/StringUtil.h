#pragma once
// Number, percentage, gold and duration texts for the game's views.
#include <cstdint>
#include <string>

namespace Framework::Utilities {

class StringUtil {
public:
    static constexpr float Thousand = 1000.0f;
    static constexpr float TenThousand = 10000.0f;
    static constexpr float Million = 1000000.0f;
    static constexpr float Billion = 1000000000.0f;

    // Digits grouped by thousands: 1234567 gives "1,234,567".
    static std::string FormatNumber(int value);
    // A rate as a percentage with one decimal: 0.125 gives "12.5%".
    static std::string FormatPercentRate(float rate);
    // Short gold amounts with one decimal, never rounded up: 9999, 12.3K, 1.9M, 1B.
    static std::string FormatGold(int gold);
    // The same with two decimals: 12345 gives "12.34K".
    static std::string FormatGold_MainPage(int gold);
    // Hours, minutes and seconds, "HH:mm:ss", hours written in full from 10 hours on.
    static std::string FormatHMS(int64_t seconds);

    // The shortest text that reads back as the same single-precision value (12.3f gives "12.3").
    static std::string FloatText(float value);
};

}  // namespace Framework::Utilities
