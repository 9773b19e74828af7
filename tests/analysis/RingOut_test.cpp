// SPDX-License-Identifier: GPL-3.0-or-later
// One hit ringing out against hits that recur, from the loudness in 50 ms
// windows (dB from the loudest) measured on recorded sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/RingOut.h"

namespace {

struct EnvelopeCase {
  const char* what;
  std::vector<double> decibels;  // each window's, the last the closing one
  bool ringsOut;
};

TEST(RingOut, AStruckCymbalRingsOutWhileGroovesAndSpeechStrikeAgain) {
  const EnvelopeCase cases[] = {
      // Its ring shimmers up by a few dB, never as a hit's attack.
      {"crash cut off while it rings",
       {0,   -3,  -7,  -8,  -9,  -9,  -11, -13, -13, -13, -15, -16, -16, -16,
        -16, -17, -18, -18, -17, -18, -19, -19, -19, -20, -21, -20, -17, -19,
        -18, -20, -21, -22, -22, -19, -17, -15, -16, -16, -14, -21},
       true},
      {"crash swelling after its strike",
       {-3,  -6,  -7,  -1,  0,   -3,  -4,  -6,  -6,  -6,  -7,  -9,  -10, -10,
        -11, -10, -12, -12, -13, -14, -14, -15, -17, -16, -16, -16, -16, -17,
        -18, -18, -19, -19, -19, -20, -19, -22, -23, -27, -32, -40},
       true},
      // A dry bar of drums ending in a rest strikes its kick again.
      {"one bar of drums, a rest at its end",
       {0,   -4,  -7,  -10, -13, -18, -13, -5, -15, -22, -25, -28, -34, -29,
        -26, -33, -42, -1,  -3,  -6,  -5,  -6, -14, -19, -21, -24, -29, -31},
       false},
      {"one bar of trap drums",
       {0,  -5,  -6,  -9,  -15, -16, -18, -20, -14, -17, -17, -19, -13, -17, 0,   -5,
        -8, -11, -18, -20, 0,   -4,  -5,  -10, -12, -17, -17, -20, -14, -17, -17, -20},
       false},
      {"speech",
       {-13, -10, -2,  -3,  -11, -29, -82, -82, -82, -82, -82, -20, -7,  0,  -11,
        -23, -18, -16, -19, -2,  -1,  -5,  -7,  -10, -82, -82, -82, -82, -81},
       false},
      {"long crash, 10 dB down at its end",
       {0,  -2, -1, -2, -3, -4, -4, -4, -5, -4, -5, -4, -5, -5, -5, -6, -6, -6, -6, -7,
        -7, -7, -7, -7, -6, -7, -6, -7, -7, -8, -8, -8, -8, -8, -8, -7, -8, -7, -8, -10},
       true},
      // Held chords run on into the loop's start: no ring falling away.
      {"held chords", {0, -1, -1, -2, -1, -1, -2, -2, -1, -1, -2, -1, -1, -2, -1, -2}, false},
  };
  for (const EnvelopeCase& c : cases) {
    std::vector<double> energy;
    for (double db : c.decibels) energy.push_back(std::pow(10.0, db / 10.0));
    const double last = energy.back();
    energy.pop_back();
    EXPECT_EQ(analysis::RingsOut(energy, last), c.ringsOut) << c.what;
  }
  EXPECT_FALSE(analysis::RingsOut({}, 0.0));
  EXPECT_FALSE(analysis::RingsOut({0.0, 0.0, 0.0, 0.0}, 0.0)) << "silence";
}

}  // namespace
