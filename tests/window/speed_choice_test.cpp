// The speed search's walk and choice on outlet humidities made up for the
// purpose, where trials tie: which speeds it tries, in which order, and
// which speed it ends on.
#include "window/speed_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace zelbar {
namespace {

struct Search {
  const char* what;
  std::map<double, double> outlet;  // by speed, rev/h; speeds not listed: 100
  int top;
  std::vector<double> trials;  // in the order the search asks for them
  double chosen;
};

const Search kSearches[] = {
    {"both half steps equal to the best whole speed: the whole speed",
     {{2, 9}, {3, 8}, {4, 7}, {5, 8}, {3.5, 7}, {4.5, 7}},
     36,
     {2, 3, 4, 5, 3.5, 4.5, 4},
     4},
    {"equal whole speeds go on upward, and the higher one wins over the lower and a half step",
     {{2, 9}, {3, 7}, {4, 7}, {5, 8}, {3.5, 7}, {4.5, 7.5}},
     36,
     {2, 3, 4, 5, 3.5, 4.5, 4},
     4},
    {"the two half steps tie below every whole speed: the one above",
     {{2, 9}, {3, 8}, {4, 9}, {2.5, 7}, {3.5, 7}},
     36,
     {2, 3, 4, 2.5, 3.5, 3.5},
     3.5},
    {"the half step below wins alone",
     {{2, 9}, {3, 8}, {4, 9}, {2.5, 7}, {3.5, 7.5}},
     36,
     {2, 3, 4, 2.5, 3.5, 2.5},
     2.5},
    {"wetter at 3 rev/h, 2.5 as dry as 2: 2.5 stays",
     {{2, 7}, {3, 8}, {2.5, 7}},
     36,
     {2, 3, 2.5},
     2.5},
    {"wetter at 3 rev/h and at 2.5: back to 2",
     {{2, 7}, {3, 8}, {2.5, 7.5}},
     36,
     {2, 3, 2.5, 2},
     2},
    {"never wetter up to the top: the top, between its half steps",
     {{2, 9}, {3, 9}, {4, 9}, {3.5, 9}, {4.5, 9}},
     4,
     {2, 3, 4, 3.5, 4.5, 4},
     4},
};

TEST(SpeedChoice, TiesGoToTheLaterTrialIndex) {
  for (const Search& search : kSearches) {
    std::vector<double> asked;
    int upwardDoneAfter = -1;
    std::array<double, 41> wout{};
    const double chosen = searchRotorSpeed(
        search.top, wout,
        [&](double rph) {
          asked.push_back(rph);
          const auto it = search.outlet.find(rph);
          return it == search.outlet.end() ? 100.0 : it->second;
        },
        [&] { upwardDoneAfter = static_cast<int>(asked.size()); });
    EXPECT_EQ(asked, search.trials) << search.what;
    EXPECT_EQ(chosen, search.chosen) << search.what;
    // The whole speeds are done before the first half step.
    int wholeSpeeds = 0;
    while (wholeSpeeds < static_cast<int>(asked.size()) && asked[wholeSpeeds] == static_cast<int>(asked[wholeSpeeds]) &&
           (wholeSpeeds == 0 || asked[wholeSpeeds] > asked[wholeSpeeds - 1]))
      ++wholeSpeeds;
    EXPECT_EQ(upwardDoneAfter, wholeSpeeds) << search.what;
  }
}

}  // namespace
}  // namespace zelbar
