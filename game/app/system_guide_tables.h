// The system-guide screen's pictures and topic documents: ten frame pieces placed when the
// screen starts, then one headline image and one document per topic (each document holds the topic's pages).
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::int32_t GUIDE_IMAGE_COUNT = 25;
constexpr std::int32_t GUIDE_FRAME_PIECE_COUNT = 10; // records 0..9
constexpr std::int32_t GUIDE_TOPIC_COUNT = 15;        // topic t's headline is record 10 + t

// A picture and its position in the 1280x720 layout.
struct GuideImage {
    std::u16string_view path;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Record 0..24; any other record answers an empty path at 0, 0.
GuideImage guideImage(std::int32_t record);

// The headline image of topic 0..14 (record 10 + topic); any other topic answers an empty path.
GuideImage guideTopicHeadline(std::int32_t topic);

// The document of topic 0..14; any other topic answers an empty string.
std::u16string_view guideTopicDocument(std::int32_t topic);

// Every view these answer is of a literal, so its data() ends in a zero.
