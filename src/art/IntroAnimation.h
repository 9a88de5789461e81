#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace quenvale {

// One corner of a triangle of the intro's picture: a point of the intro's frame (kFrameSize, origin top-left,
// y down) and its colour, 0xRRGGBBAA with straight alpha. Colours blend across a triangle.
struct IntroVertex {
  glm::vec2 position;
  std::uint32_t rgba;
};

// The desktop game's intro, about four seconds drawn in code, in the game's colours: over a sky-blue
// background with drifting paper flecks, a roll rolls down the screen and unrolls a quilted, perforated
// sheet of paper behind it until the paper covers everything; a light sweeps across it; then the sheets
// tear off at their perforations one after the other, from the bottom up, and fly away, leaving the screen
// plain white from kWhiteAt to the end. The splash's thresholds (a touch after 3.25 s hands over to a white
// cover, the game scene takes over after 3.5 s) rely on that white end.
//
// The picture is a function of time only, so any frame can be drawn at once; front ends scale the frame
// to cover their screen.
class IntroAnimation {
 public:
  IntroAnimation() = delete;

  // The clip's name, for the video player's picture and its sound track.
  static constexpr const char* kClip = "intro";
  static constexpr double kLength = 4.0;
  static constexpr double kWhiteAt = 3.2;
  static constexpr glm::vec2 kFrameSize{1080.0f, 1920.0f};

  // The parts' timing, which the sound track follows.
  static constexpr double kRollStart = 0.15;   // the roll enters at the top...
  static constexpr double kRollEnd = 1.65;     // ...and has left at the bottom
  static constexpr double kSheetsStart = 2.1;  // the bottom sheet tears off
  static constexpr double kSheetStep = 0.12;   // the next one this much later
  static constexpr double kSheetFlight = 0.3;  // each flies this long
  static constexpr int kSheetCount = 7;

  // The triangles of the picture at time t (seconds, clamped to 0..kLength), back to front: three
  // vertices each, appended to out (which is cleared first).
  static void Frame(double t, std::vector<IntroVertex>& out);
};

}  // namespace quenvale
