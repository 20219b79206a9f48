// Sequences of calls of the C interface (zelbar.h), on the process's one
// engine as a host program makes them.
//
// Input: a byte code. Each call is an opcode byte (taken modulo 16) and its
// operands, read as needed; missing operand bytes read as 0.
//    0 create SLOT          1 release SLOT
//    2 put_double SLOT PROP VALUE     3 put_bool SLOT PROP B B
//    4 put_string SLOT PROP TEXT      5 get_double SLOT PROP
//    6 get_bool SLOT PROP             7 get_string SLOT PROP SIZE
//    8 put_double_by_name SLOT NAME VALUE
//    9 get_double_by_name SLOT NAME  10 get_string_by_name SLOT NAME SIZE
//   11 dispid SLOT NAME              12 calculate SLOT
//   13 the design case at 12 rev/h, property by property, into SLOT
//   14 put_string_by_name SLOT NAME TEXT
//   15 every call on a null object
// SLOT is one of four objects. PROP is a member number modulo 40, or from
// 0xF0 on a raw four-byte dispatch identifier. NAME picks a member name (in
// mixed case), "Calculate", an unknown name, a null pointer or a TEXT.
// VALUE picks a value from a table of edge values, or from 0xE0 on a raw
// eight-byte double. TEXT is a length byte and that many bytes. SIZE is the
// buffer size; 0xFF is a null buffer of size 1.
//
// After every call: the return value is the object's last error, with a
// description exactly when it is not 0; the number is one the interface
// documents; a number read after putting it reads back bit for bit; a text
// read is cut and terminated as documented; a calculation changes no input
// and no other object, and after one that succeeded every output it wrote is
// finite; a known name has its documented identifier; every call on a null
// object returns 5.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "component/zelbar.h"
#include "fuzz_support.h"

namespace {

using zelbar::fuzz::fail;
using zelbar::fuzz::shown;

constexpr int kInvalidCall = 5;
constexpr int kNoSuchMember = 438;
constexpr int kPropertyCount = 37;  // member numbers 0..36 (35 unused)
constexpr int kFirstOutput = 17;
constexpr int kLastDoubleOutput = 34;
constexpr size_t kSlots = 4;
// A calculation is slow next to every other call; more of them per input
// search no further.
constexpr int kMostCalculations = 2;

// The errors the interface documents: invalid call, overflow, division by
// zero, type mismatch, no such member, and the model's own.
bool documented(int number) {
  switch (number) {
    case 0:
    case 5:
    case 6:
    case 11:
    case 13:
    case 438:
    case 1001:
    case 1002:
    case 1003:
    case 1004:
    case 1005: return true;
    default: return false;
  }
}

const char* const kNames[kPropertyCount] = {
    "iDLL",        "iPurgeReact",   "iSect1Ti",       "iSect1Wi",   "iSect1Vel",  "iSect1Fraction", "iSect2Ti",
    "iSect2Wi",    "iSect2Vel",     "iSect2Fraction", "iSect3Ti",   "iSect3Wi",   "iSect3Vel",      "iSect3Fraction",
    "iRPH",        "iRotorDepthmm", "iElevation",     "oRPH",       "oSect1Tout", "oSect1Wout",     "oSect1BTUlbout",
    "oSect2Tout",  "oSect2Wout",    "oSect2BTUlbout", "oSect3Tout", "oSect3Wout", "oSect3BTUlbout", "oDewPtTemp1",
    "oDewPtTemp2", "oDewPtTemp3",   "oWbalance",      "oTbalance",  "oDeltaP1",   "oDeltaP2",       "oDeltaP3",
    nullptr,       "oError"};

bool isDouble(int64_t n) { return n >= 2 && n <= kLastDoubleOutput; }
// The member number of a dispatch identifier (any number for a raw one).
int64_t memberOf(int32_t id) { return static_cast<int64_t>(id) - ZELBAR_DISPID_PROPERTY_BASE; }
bool isProperty(int64_t n) { return n >= 0 && n < kPropertyCount && kNames[n] != nullptr; }

// clang-format off
const double kValues[] = {
    0.0, -0.0, 1.0, -1.0, 86, 91, 788, 248, 90, 200, 0.5, 360, 1e-300, -1e300, 1e300,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    1e15, 12345.678901234567, -459.67, 1e6, 30000, 5, 10000, 12, 45};
// clang-format on

// The design case at 12 rev/h: one run of the solver, where the speed search
// (iRPH 0, a value of the table) makes a dozen.
const std::pair<const char*, double> kDesignCase[] = {
    {"iSect1Ti", 86},      {"iSect1Wi", 91},       {"iSect1Vel", 788},     {"iSect2Ti", 248}, {"iSect2Wi", 91},
    {"iSect2Vel", 788},    {"iSect2Fraction", 90}, {"iSect3Ti", 86},       {"iSect3Wi", 91},  {"iSect3Vel", 788},
    {"iSect3Fraction", 0}, {"iRPH", 12},           {"iRotorDepthmm", 200}, {"iElevation", 0}};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T raw() {
    uint8_t bytes[sizeof(T)] = {};
    for (uint8_t& b : bytes) b = byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  std::string text() {
    const size_t length = byte();
    std::string out;
    for (size_t i = 0; i < length && !done(); ++i) out += static_cast<char>(byte());
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A name operand: the text passed (or none for a null pointer), and the
// member number it names, if it names one.
struct NameOperand {
  std::optional<std::string> text;
  std::optional<int> member;
  bool calculate = false;
  bool unknown = false;  // names no member
};

class Session {
 public:
  ~Session() {
    for (zelbar_object*& o : objects_) zelbar_release(o);
  }

  void run(Reader& in) {
    while (!in.done()) step(in);
  }

 private:
  void step(Reader& in) {
    const int op = in.byte() % 16;
    if (op == 15) return nullObjectCalls();
    const size_t slot = in.byte() % kSlots;
    zelbar_object*& o = objects_[slot];
    if (op == 0) return create(slot);
    if (op == 1) {
      zelbar_release(o);
      o = nullptr;
      expected_[slot].clear();
      return;
    }
    if (o == nullptr) return;
    switch (op) {
      case 2: {
        const int32_t id = dispid(in);
        const double v = value(in);
        if (returns(o, zelbar_put_double(o, id, v), "put_double") == 0) remember(slot, id, v);
        break;
      }
      case 3: {
        const int32_t id = dispid(in);
        returns(o, zelbar_put_bool(o, id, in.raw<int16_t>()), "put_bool");
        forget(slot, id);
        break;
      }
      case 4: {
        const int32_t id = dispid(in);
        returns(o, zelbar_put_string(o, id, in.text().c_str()), "put_string");
        forget(slot, id);
        break;
      }
      case 5: {
        const int32_t id = dispid(in);
        double v = 0;
        if (returns(o, zelbar_get_double(o, id, &v), "get_double") == 0) readBack(slot, id, v);
        break;
      }
      case 6: {
        int16_t b = 7;
        if (returns(o, zelbar_get_bool(o, dispid(in), &b), "get_bool") == 0 && b != ZELBAR_TRUE && b != ZELBAR_FALSE)
          fail("get_bool gives " + std::to_string(b));
        break;
      }
      case 7: {
        const int32_t id = dispid(in);
        getString(o, in.byte(), isProperty(memberOf(id)), [&](char* buffer, size_t size, size_t* length) {
          return zelbar_get_string(o, id, buffer, size, length);
        });
        break;
      }
      case 8: {
        const NameOperand n = name(in);
        const double v = value(in);
        const int r = returns(o, zelbar_put_double_by_name(o, pointer(n), v), "put_double_by_name");
        expectNamed(n, r, "put_double_by_name");
        if (r == 0 && n.member) remember(slot, ZELBAR_DISPID(*n.member), v);
        break;
      }
      case 9: {
        const NameOperand n = name(in);
        double v = 0;
        const int r = returns(o, zelbar_get_double_by_name(o, pointer(n), &v), "get_double_by_name");
        expectNamed(n, r, "get_double_by_name");
        if (r == 0 && n.member) readBack(slot, ZELBAR_DISPID(*n.member), v);
        break;
      }
      case 10: {
        const NameOperand n = name(in);
        const int r = getString(o, in.byte(), n.member.has_value(), [&](char* buffer, size_t size, size_t* length) {
          return zelbar_get_string_by_name(o, pointer(n), buffer, size, length);
        });
        expectNamed(n, r, "get_string_by_name");
        break;
      }
      case 11: {
        const NameOperand n = name(in);
        int32_t id = 0;
        const int r = returns(o, zelbar_dispid(o, pointer(n), &id), "dispid");
        if (!n.text) {
          if (r != kInvalidCall) fail("dispid of a null name returns " + std::to_string(r));
        } else if (n.unknown) {
          if (r != kNoSuchMember) fail("dispid of an unknown name returns " + std::to_string(r));
        } else if (n.member || n.calculate) {
          const int32_t documentedId = n.calculate ? ZELBAR_DISPID_CALCULATE : ZELBAR_DISPID(*n.member);
          if (r != 0 || id != documentedId)
            fail("dispid of " + shown(*n.text) + " returns " + std::to_string(r) + " and " + std::to_string(id));
        }
        break;
      }
      case 12: calculate(slot); break;
      case 13:
        for (const auto& [property, v] : kDesignCase)
          if (returns(o, zelbar_put_double_by_name(o, property, v), "put_double_by_name") != 0)
            fail(std::string("the design case's ") + property + " is refused");
        if (returns(o, zelbar_put_bool_by_name(o, "iDLL", ZELBAR_TRUE), "put_bool_by_name") != 0)
          fail("the design case's iDLL is refused");
        expected_[slot].clear();
        break;
      case 14: {
        const NameOperand n = name(in);
        const std::string text = in.text();
        const int r = returns(o, zelbar_put_string_by_name(o, pointer(n), text.c_str()), "put_string_by_name");
        if (n.member) forget(slot, ZELBAR_DISPID(*n.member));
        if (!n.text && r != kInvalidCall) fail("a null name returns " + std::to_string(r));
        break;
      }
      default: break;
    }
  }

  void create(size_t slot) {
    zelbar_object*& o = objects_[slot];
    zelbar_release(o);
    o = nullptr;
    zelbar_error e{};
    const int r = zelbar_create(&o, &e);
    if (r != e.number) fail("create returns " + std::to_string(r) + " but reports " + std::to_string(e.number));
    if (r != 0 || o == nullptr) fail("create fails: " + std::to_string(r) + " " + e.description);
    expected_[slot].clear();
  }

  // Checks the outcome of a call against the object's last error.
  int returns(zelbar_object* o, int r, const char* call) {
    zelbar_error e{};
    std::memset(e.description, 'x', sizeof e.description);
    const int last = zelbar_last_error(o, &e);
    if (last != r || e.number != r)
      fail(std::string(call) + " returns " + std::to_string(r) + " but the last error is " + std::to_string(last));
    if (std::memchr(e.description, '\0', sizeof e.description) == nullptr)
      fail(std::string(call) + ": the description is not terminated");
    if ((r == 0) != (e.description[0] == '\0'))
      fail(std::string(call) + " returns " + std::to_string(r) + " with the description " + shown(e.description));
    if (!documented(r)) fail(std::string(call) + " returns error " + std::to_string(r) + ": " + e.description);
    return r;
  }

  // A text into a buffer of the size SIZE picks. A null buffer is refused
  // (once the property itself has been found).
  template <class Get>
  int getString(zelbar_object* o, uint8_t sizeByte, bool property, Get get) {
    constexpr size_t kCanary = 16;
    std::array<char, 256 + kCanary> buffer;
    buffer.fill('#');
    const bool nullBuffer = sizeByte == 0xFF;
    const size_t size = nullBuffer ? 1 : sizeByte;
    size_t length = std::numeric_limits<size_t>::max();
    const int r = returns(o, get(nullBuffer ? nullptr : buffer.data(), size, &length), "get_string");
    if (nullBuffer) {
      if (r == 0 || (property && r != kInvalidCall)) fail("a null buffer of size 1 returns " + std::to_string(r));
      return r;
    }
    if (r != 0) return r;
    if (length == std::numeric_limits<size_t>::max()) fail("get_string does not give the length");
    for (size_t i = size; i < buffer.size(); ++i)
      if (buffer[i] != '#') fail("get_string writes beyond its buffer of " + std::to_string(size));
    if (size > 0) {
      const size_t kept = std::min(length, size - 1);
      if (buffer[kept] != '\0' || std::strlen(buffer.data()) != kept)
        fail("get_string of length " + std::to_string(length) + " into " + std::to_string(size) +
             " bytes is not cut as documented");
    }
    return r;
  }

  // A calculation writes the object's outputs only: its inputs and every
  // other object's properties stay as they were, bit for bit.
  void calculate(size_t slot) {
    if (calculations_++ >= kMostCalculations) return;
    zelbar_object* o = objects_[slot];
    std::array<Numbers, kSlots> before;
    for (size_t s = 0; s < kSlots; ++s) before[s] = numbers(objects_[s]);
    const int r = returns(o, zelbar_calculate(o), "calculate");
    for (size_t s = 0; s < kSlots; ++s) {
      const Numbers after = numbers(objects_[s]);
      const int last = s == slot ? kFirstOutput - 1 : kLastDoubleOutput;
      for (int n = 0; n <= last; ++n)
        if (std::memcmp(&before[s][n], &after[n], sizeof(double)) != 0)
          fail(std::string("a calculation of object ") + std::to_string(slot) + " changes " + kNames[n] +
               " of object " + std::to_string(s));
    }
    std::erase_if(expected_[slot], [](const auto& entry) { return entry.first >= kFirstOutput; });
    if (r != 0) return;
    // Outputs the case does not compute (those of a purge section it does not
    // have) keep what they held, whatever the host put there.
    const Numbers outputs = numbers(o);
    for (int n = kFirstOutput; n <= kLastDoubleOutput; ++n) {
      const bool kept = std::memcmp(&outputs[n], &before[slot][n], sizeof(double)) == 0;
      if (!std::isfinite(outputs[n]) && !kept)
        fail(std::string("after a calculation that succeeded ") + kNames[n] + " is " + std::to_string(outputs[n]));
    }
  }

  // Every property but the text as a number (booleans as -1 and 0); all 0
  // for no object.
  using Numbers = std::array<double, kLastDoubleOutput + 1>;
  static Numbers numbers(zelbar_object* o) {
    Numbers out{};
    if (o == nullptr) return out;
    for (int n = 0; n <= kLastDoubleOutput; ++n)
      if (zelbar_get_double(o, ZELBAR_DISPID(n), &out[n]) != 0) fail(std::string(kNames[n]) + " cannot be read");
    return out;
  }

  void nullObjectCalls() {
    double d = 0;
    int16_t b = 0;
    int32_t id = 0;
    char text[8];
    size_t length = 0;
    zelbar_error e{};
    zelbar_release(nullptr);
    const int results[] = {
        zelbar_last_error(nullptr, &e),
        zelbar_dispid(nullptr, "iRPH", &id),
        zelbar_get_double(nullptr, ZELBAR_DISPID(2), &d),
        zelbar_put_double(nullptr, ZELBAR_DISPID(2), 1),
        zelbar_get_bool(nullptr, ZELBAR_DISPID(0), &b),
        zelbar_put_bool(nullptr, ZELBAR_DISPID(0), 1),
        zelbar_get_string(nullptr, ZELBAR_DISPID(36), text, sizeof text, &length),
        zelbar_put_string(nullptr, ZELBAR_DISPID(36), "x"),
        zelbar_get_double_by_name(nullptr, "iRPH", &d),
        zelbar_put_double_by_name(nullptr, "iRPH", 1),
        zelbar_get_bool_by_name(nullptr, "iDLL", &b),
        zelbar_put_bool_by_name(nullptr, "iDLL", 1),
        zelbar_get_string_by_name(nullptr, "oError", text, sizeof text, &length),
        zelbar_put_string_by_name(nullptr, "oError", "x"),
        zelbar_calculate(nullptr),
        zelbar_create(nullptr, &e),
    };
    for (int r : results)
      if (r != kInvalidCall) fail("a call on a null object returns " + std::to_string(r));
    if (e.number != kInvalidCall) fail("a call on a null object reports " + std::to_string(e.number));
  }

  static int32_t dispid(Reader& in) {
    const uint8_t b = in.byte();
    if (b >= 0xF0) return in.raw<int32_t>();
    return ZELBAR_DISPID(b % 40);
  }

  static double value(Reader& in) {
    const uint8_t b = in.byte();
    if (b >= 0xE0) return in.raw<double>();
    return kValues[b % std::size(kValues)];
  }

  static NameOperand name(Reader& in) {
    const uint8_t b = in.byte();
    const int pick = b % (kPropertyCount + 4);
    NameOperand n;
    if (pick < kPropertyCount) {
      if (kNames[pick] == nullptr) return name(in);
      std::string text = kNames[pick];
      // Names compare without regard to ASCII case.
      if (b & 0x80)
        for (char& c : text)
          if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') c = static_cast<char>(c ^ 0x20);
      n.text = text;
      n.member = pick;
    } else if (pick == kPropertyCount) {
      n.text = (b & 0x80) ? "CALCULATE" : "Calculate";
      n.calculate = true;
    } else if (pick == kPropertyCount + 1) {
      n.text = "iSect4Ti";
      n.unknown = true;
    } else if (pick == kPropertyCount + 2) {
      n.text = in.text();
      n.text->resize(std::strlen(n.text->c_str()));
    }
    return n;
  }

  static const char* pointer(const NameOperand& n) { return n.text ? n.text->c_str() : nullptr; }

  // A call by name fails with 5 for a null name and 438 for an unknown one.
  static void expectNamed(const NameOperand& n, int r, const char* call) {
    if (!n.text && r != kInvalidCall) fail(std::string(call) + " of a null name returns " + std::to_string(r));
    if (n.unknown && r != kNoSuchMember) fail(std::string(call) + " of an unknown name returns " + std::to_string(r));
    if (n.calculate && r != kNoSuchMember)
      fail(std::string(call) + " of the method Calculate returns " + std::to_string(r));
  }

  void remember(size_t slot, int32_t id, double v) {
    const int64_t n = memberOf(id);
    if (isDouble(n)) expected_[slot][static_cast<int>(n)] = v;
  }
  void forget(size_t slot, int32_t id) {
    if (isProperty(memberOf(id))) expected_[slot].erase(static_cast<int>(memberOf(id)));
  }

  void readBack(size_t slot, int32_t id, double v) const {
    if (!isProperty(memberOf(id))) return;
    const auto it = expected_[slot].find(static_cast<int>(memberOf(id)));
    if (it == expected_[slot].end()) return;
    const double put = it->second;
    if (std::isnan(put) ? !std::isnan(v) : std::memcmp(&put, &v, sizeof v) != 0)
      fail(std::string(kNames[it->first]) + " is put as " + std::to_string(put) + " and reads " + std::to_string(v));
  }

  std::array<zelbar_object*, kSlots> objects_{};
  std::array<std::map<int, double>, kSlots> expected_;
  int calculations_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process engine keeps its settings here rather than in the user's.
  setenv("XDG_CONFIG_HOME", zelbar::fuzz::scratch().path().c_str(), 1);
  setenv("LC_ALL", "C", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  Session session;
  session.run(in);
  return 0;
}
