// The rules by which Python values become case values (python/src/host_value.h),
// without the interpreter.
//
// Input: a case key (its first byte picks one of the document's keys, or the
// whole document) and a Python value described byte by byte. The rules take
// the value or refuse it naming the key; what they take holds only finite
// numbers and valid UTF-8, dumps as JSON, and set on the design case either
// reads as a case or is refused by the reader as a CaseError.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "case/case.h"
#include "fuzz_support.h"
#include "host_value.h"
#include "io/document.h"

namespace {

using zelbar::python::HostValue;
using zelbar::fuzz::fail;

constexpr int kMaxDepth = 8;
constexpr size_t kMaxItems = 8;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T raw() {
    T v{};
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = byte();
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }
  std::string text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n && at_ < size_; ++i) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

HostValue valueOf(Bytes& in, int depth) {
  HostValue v;
  const uint8_t op = in.byte();
  using K = HostValue::Kind;
  switch (depth >= kMaxDepth ? op % 6 : op % 9) {
    case 0: v.kind = K::None; break;
    case 1: v.kind = K::Bool, v.flag = in.byte() & 1; break;
    case 2: v.kind = K::Integer, v.integer = in.raw<long long>(); break;
    case 3: v.kind = K::Integer, v.overflow = true, v.number = in.raw<double>(); break;
    case 4: v.kind = K::Float, v.number = in.raw<double>(); break;
    case 5: v.kind = K::Text, v.valid = (op & 0x80) == 0, v.text = in.text(in.byte() % 16); break;
    case 6:
      v.kind = K::Sequence, v.typeName = op & 0x80 ? "ndarray" : "list";
      for (size_t n = in.byte() % kMaxItems; n > 0; --n) v.items.push_back(valueOf(in, depth + 1));
      break;
    case 7:
      v.kind = K::Mapping, v.typeName = "dict";
      for (size_t n = in.byte() % kMaxItems; n > 0; --n) {
        v.keys.push_back(valueOf(in, kMaxDepth));  // a flat key
        v.values.push_back(valueOf(in, depth + 1));
      }
      break;
    default: v.kind = K::Other, v.typeName = "set"; break;
  }
  return v;
}

void checkTaken(const nlohmann::ordered_json& j) {
  if (j.is_number_float() && !std::isfinite(j.get<double>())) fail("a number that is not finite was taken");
  if (j.is_string() && !zelbar::io::isUtf8(j.get_ref<const std::string&>())) fail("a text that is not UTF-8 was taken");
  if (j.is_structured())
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (j.is_object() && !zelbar::io::isUtf8(it.key())) fail("a key that is not UTF-8 was taken");
      checkTaken(it.value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const auto& keys = zelbar::cases::caseKeys();
  const size_t pick = in.byte() % (keys.size() + 1);
  const std::string key = pick == keys.size() ? std::string() : keys[pick];
  const HostValue value = valueOf(in, 0);
  nlohmann::ordered_json taken;
  try {
    taken = zelbar::python::caseValue(value, key);
  } catch (const zelbar::python::ValueRefused& e) {
    if (!key.empty() && e.key.rfind(key, 0) != 0) fail("a refusal that does not name the key " + key + ": " + e.what());
    return 0;
  }
  checkTaken(taken);
  nlohmann::ordered_json doc = zelbar::cases::caseToJson(zelbar::cases::designCase(zelbar::cases::UnitSystem::IP));
  if (key.empty()) {
    doc = taken;
  } else {
    std::string pointer = "/" + key;
    for (char& c : pointer)
      if (c == '.') c = '/';
    doc[nlohmann::ordered_json::json_pointer(pointer)] = taken;
  }
  std::string text;
  try {
    text = zelbar::io::dumpDocument(doc);
  } catch (const zelbar::io::DocumentError& e) {
    fail(std::string("a value taken does not dump: ") + e.what());
  }
  try {
    zelbar::cases::parseCase(text, "python");
  } catch (const zelbar::cases::CaseError&) {
  }
  return 0;
}
