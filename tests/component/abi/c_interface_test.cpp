// The C interface of libzelbar.so.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "abi_fixture.h"

namespace zelbar_abi {
namespace {

// Member names by member number (n = 35 is not used).
const char* const kNames[] = {
    "iDLL",        "iPurgeReact",    "iSect1Ti",       "iSect1Wi",     "iSect1Vel",     "iSect1Fraction",
    "iSect2Ti",    "iSect2Wi",       "iSect2Vel",      "iSect2Fraction", "iSect3Ti",    "iSect3Wi",
    "iSect3Vel",   "iSect3Fraction", "iRPH",           "iRotorDepthmm", "iElevation",   "oRPH",
    "oSect1Tout",  "oSect1Wout",     "oSect1BTUlbout", "oSect2Tout",   "oSect2Wout",    "oSect2BTUlbout",
    "oSect3Tout",  "oSect3Wout",     "oSect3BTUlbout", "oDewPtTemp1",  "oDewPtTemp2",   "oDewPtTemp3",
    "oWbalance",   "oTbalance",      "oDeltaP1",       "oDeltaP2",     "oDeltaP3",      nullptr,
    "oError"};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string text(zelbar_object* o, int32_t dispid) {
  char buffer[64];
  size_t length = 0;
  EXPECT_EQ(zelbar_get_string(o, dispid, buffer, sizeof buffer, &length), 0);
  return buffer;
}

TEST(CInterface, DesignCaseOnTwoObjectsEachKeepingItsOutputs) {
  Object first, second;
  first.setDesignCase();
  second.setDesignCase();
  ASSERT_EQ(zelbar_put_double_by_name(second, "iSect1Wi", 60), 0);
  ASSERT_EQ(zelbar_calculate(first), 0) << first.lastError().description;
  ASSERT_EQ(zelbar_calculate(second), 0) << second.lastError().description;
  expectDesignOutput("oSect1Tout", first.number("oSect1Tout"));
  expectDesignOutput("oSect1Wout", first.number("oSect1Wout"));
  EXPECT_LT(second.number("oSect1Wout"), first.number("oSect1Wout") - 10);
  EXPECT_EQ(first.number("oRPH"), 12);
}

TEST(CInterface, ByNameAndByIdentifierReachTheSameProperty) {
  Object o;
  for (int n = 0; n <= 36; ++n) {
    if (kNames[n] == nullptr) continue;
    SCOPED_TRACE(kNames[n]);
    const int32_t id = ZELBAR_DISPID(n);
    int32_t found = 0;
    ASSERT_EQ(zelbar_dispid(o, upper(kNames[n]).c_str(), &found), 0);
    EXPECT_EQ(found, id);
    if (n <= 1) {
      // Booleans: any nonzero value put counts as true, which reads as -1.
      int16_t flag = 0;
      ASSERT_EQ(zelbar_put_bool(o, id, 7), 0);
      ASSERT_EQ(zelbar_get_bool_by_name(o, kNames[n], &flag), 0);
      EXPECT_EQ(flag, ZELBAR_TRUE);
      EXPECT_EQ(o.number(kNames[n]), -1.0);
      ASSERT_EQ(zelbar_put_bool_by_name(o, kNames[n], ZELBAR_FALSE), 0);
      ASSERT_EQ(zelbar_get_bool(o, id, &flag), 0);
      EXPECT_EQ(flag, ZELBAR_FALSE);
    } else if (n == 36) {
      ASSERT_EQ(zelbar_put_string(o, id, "a note"), 0);
      char buffer[16];
      ASSERT_EQ(zelbar_get_string_by_name(o, "OERROR", buffer, sizeof buffer, nullptr), 0);
      EXPECT_STREQ(buffer, "a note");
    } else {
      const double value = 1000.25 + n;
      double back = 0;
      ASSERT_EQ(zelbar_put_double(o, id, value), 0);
      ASSERT_EQ(zelbar_get_double_by_name(o, kNames[n], &back), 0);
      EXPECT_EQ(back, value);
      ASSERT_EQ(zelbar_put_double_by_name(o, kNames[n], -value), 0);
      ASSERT_EQ(zelbar_get_double(o, id, &back), 0);
      EXPECT_EQ(back, -value);
    }
  }
  int32_t calculate = 0;
  ASSERT_EQ(zelbar_dispid(o, "calculate", &calculate), 0);
  EXPECT_EQ(calculate, ZELBAR_DISPID_CALCULATE);
}

TEST(CInterface, UnknownNamesAndIdentifiersAreErrors) {
  Object o;
  o.setDesignCase();
  double v = 0;
  for (const char* name : {"", "iSect4Ti", "iSect1Ti ", "Calculates", "Calculate"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(zelbar_get_double_by_name(o, name, &v), 438);
    EXPECT_EQ(zelbar_put_double_by_name(o, name, 1), 438);
    const zelbar_error e = o.lastError();
    EXPECT_EQ(e.number, 438);
    EXPECT_STREQ(e.description, "Object doesn't support this property or method");
  }
  int32_t id = 0;
  EXPECT_EQ(zelbar_dispid(o, "iSect4Ti", &id), 438);
  for (int32_t dispid : {ZELBAR_DISPID(35), ZELBAR_DISPID(37), ZELBAR_DISPID(-1), ZELBAR_DISPID_CALCULATE, 0,
                         ZELBAR_DISPID(0x10000 + 2), -1}) {
    SCOPED_TRACE(dispid);
    EXPECT_EQ(zelbar_get_double(o, dispid, &v), 438);
    EXPECT_EQ(zelbar_put_string(o, dispid, "1"), 438);
  }
  // Missing arguments are invalid calls; none of this harmed the object.
  EXPECT_EQ(zelbar_get_double_by_name(o, nullptr, &v), 5);
  EXPECT_EQ(zelbar_get_double(o, ZELBAR_DISPID(2), nullptr), 5);
  EXPECT_EQ(zelbar_put_string(o, ZELBAR_DISPID(2), nullptr), 5);
  EXPECT_EQ(zelbar_calculate(nullptr), 5);
  zelbar_error e{};
  EXPECT_EQ(zelbar_last_error(nullptr, &e), 5);
  EXPECT_EQ(zelbar_calculate(o), 0);
  expectDesignOutput("oSect1Wout", o.number("oSect1Wout"));
}

TEST(CInterface, FailureComesBackAsRunTimeErrorAndTheObjectGoesOn) {
  Object o;
  o.setDesignCase();
  ASSERT_EQ(zelbar_put_double_by_name(o, "iSect1Vel", 0), 0);
  EXPECT_EQ(zelbar_calculate(o), 11);
  zelbar_error e = o.lastError();
  EXPECT_EQ(e.number, 11);
  EXPECT_STREQ(e.description, "Division by zero");
  // A text that is not a number is a type mismatch, and changes nothing.
  EXPECT_EQ(zelbar_put_string_by_name(o, "iSect1Vel", "fast"), 13);
  EXPECT_STREQ(o.lastError().description, "Type mismatch");
  EXPECT_EQ(o.number("iSect1Vel"), 0);
  // The next call succeeds and clears the error.
  ASSERT_EQ(zelbar_put_string_by_name(o, "iSect1Vel", "788"), 0);
  e = o.lastError();
  EXPECT_EQ(e.number, 0);
  EXPECT_STREQ(e.description, "");
  ASSERT_EQ(zelbar_calculate(o), 0);
  expectDesignOutput("oSect1Wout", o.number("oSect1Wout"));
}

TEST(CInterface, ValuesConvertBetweenKinds) {
  Object o;
  ASSERT_EQ(zelbar_put_string_by_name(o, "iRPH", " 12.5 "), 0);
  EXPECT_EQ(o.number("iRPH"), 12.5);
  EXPECT_EQ(text(o, ZELBAR_DISPID(14)), "12.5");
  ASSERT_EQ(zelbar_put_double_by_name(o, "iDLL", 0.5), 0);
  EXPECT_EQ(text(o, ZELBAR_DISPID(0)), "True");
  ASSERT_EQ(zelbar_put_string_by_name(o, "iPurgeReact", "true"), 0);
  EXPECT_EQ(o.number("iPurgeReact"), -1.0);
  int16_t flag = 0;
  ASSERT_EQ(zelbar_get_bool_by_name(o, "iRPH", &flag), 0);
  EXPECT_EQ(flag, ZELBAR_TRUE);
  // A text cut to the buffer still reports its full length.
  char small[3];
  size_t length = 0;
  ASSERT_EQ(zelbar_get_string(o, ZELBAR_DISPID(14), small, sizeof small, &length), 0);
  EXPECT_STREQ(small, "12");
  EXPECT_EQ(length, 4u);
  ASSERT_EQ(zelbar_get_string(o, ZELBAR_DISPID(14), nullptr, 0, &length), 0);
  EXPECT_EQ(length, 4u);
  double v = 0;
  EXPECT_EQ(zelbar_get_double_by_name(o, "oError", &v), 13);  // "" is not a number
}

// While one calculation runs, a second one (on another object, from another
// thread) is turned away with 1006, and so is a property call on the object
// that calculates; a property call on another object goes on.
TEST(CInterface, CalculationsDoNotOverlap) {
  Object reference;
  reference.setDesignCase();
  ASSERT_EQ(zelbar_put_double_by_name(reference, "iRPH", 0), 0);
  ASSERT_EQ(zelbar_calculate(reference), 0);
  const double searched = reference.number("oSect1Wout");

  Object busy, other;
  busy.setDesignCase();
  other.setDesignCase();
  ASSERT_EQ(zelbar_put_double_by_name(busy, "iRPH", 0), 0);  // the speed search: a long call
  bool turnedAway = false;
  for (int attempt = 0; attempt < 20 && !turnedAway; ++attempt) {
    std::atomic<bool> started{false};
    int status = -1;
    std::thread worker([&] {
      started = true;
      // Turned away only if the main thread got in first; it waits then.
      for (int tries = 0; tries < 100; ++tries) {
        status = zelbar_calculate(busy);
        if (status != 1006) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int r = zelbar_calculate(other);
    EXPECT_TRUE(r == 0 || r == 1006) << r;
    if (r == 1006) {
      turnedAway = true;
      EXPECT_STREQ(other.lastError().description, "A calculation is already running");
      double v = 0;
      const int onBusy = zelbar_get_double_by_name(busy, "oSect1Wout", &v);
      EXPECT_TRUE(onBusy == 0 || onBusy == 1006) << onBusy;
      EXPECT_EQ(zelbar_get_double_by_name(other, "iSect1Ti", &v), 0);
      EXPECT_EQ(v, 86);
    }
    worker.join();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(busy.number("oSect1Wout"), searched);
  }
  EXPECT_TRUE(turnedAway);
}

// Threads that calculate at will get either their results or 1006, never a
// result of a mixed-up engine.
TEST(CInterface, CompetingThreadsGetResultsOrTurnedAway) {
  Object reference;
  reference.setDesignCase();
  ASSERT_EQ(zelbar_calculate(reference), 0);
  const double expected = reference.number("oSect1Wout");
  constexpr int kThreads = 4, kCalls = 8;
  std::vector<std::thread> threads;
  std::atomic<int> succeeded{0}, bad{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      Object o;
      o.setDesignCase();
      for (int k = 0; k < kCalls; ++k) {
        const int r = zelbar_calculate(o);
        if (r == 0 && o.number("oSect1Wout") == expected)
          ++succeeded;
        else if (r != 1006)
          ++bad;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(succeeded, 0);
}

TEST(CInterface, Version) { EXPECT_STRNE(zelbar_version(), ""); }

}  // namespace
}  // namespace zelbar_abi
