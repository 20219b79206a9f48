// The automation binary interface of libzelbar.so: class factory, dispatch
// interface and the library entry points.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "abi_fixture.h"

namespace zelbar_abi {
namespace {

zelbar_class_factory* factory() {
  void* f = nullptr;
  EXPECT_EQ(DllGetClassObject(&ZELBAR_CLSID_clsZelbar, &ZELBAR_IID_IClassFactory, &f), ZELBAR_S_OK);
  return static_cast<zelbar_class_factory*>(f);
}

zelbar_variant number(double v) {
  zelbar_variant x{};
  x.vt = ZELBAR_VT_R8;
  x.u.dblVal = v;
  return x;
}

// A dispatch object, with helpers that check each call.
class Dispatch {
 public:
  Dispatch() {
    zelbar_class_factory* f = factory();
    void* d = nullptr;
    EXPECT_EQ(f->lpVtbl->CreateInstance(f, nullptr, &ZELBAR_IID__clsZelbar, &d), ZELBAR_S_OK);
    f->lpVtbl->Release(f);
    d_ = static_cast<zelbar_dispatch*>(d);
  }
  ~Dispatch() {
    if (d_) d_->lpVtbl->Release(d_);
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  zelbar_dispatch* get() const { return d_; }
  zelbar_result invoke(int32_t dispid, uint16_t flags, const zelbar_variant* args = nullptr, uint32_t count = 0,
                       zelbar_variant* result = nullptr) {
    excepinfo = {};
    return d_->lpVtbl->Invoke(d_, dispid, flags, args, count, result, &excepinfo);
  }
  void put(int n, zelbar_variant v) { EXPECT_EQ(invoke(ZELBAR_DISPID(n), ZELBAR_DISPATCH_PROPERTYPUT, &v, 1), 0); }
  zelbar_variant value(int n) {
    zelbar_variant r{};
    EXPECT_EQ(invoke(ZELBAR_DISPID(n), ZELBAR_DISPATCH_PROPERTYGET, nullptr, 0, &r), 0);
    return r;
  }

  zelbar_excepinfo excepinfo{};

 private:
  zelbar_dispatch* d_ = nullptr;
};

TEST(Automation, ClassFactoryHandsOutTheDispatchInterface) {
  void* p = &p;
  const zelbar_guid other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(DllGetClassObject(&other, &ZELBAR_IID_IClassFactory, &p), ZELBAR_CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(DllGetClassObject(&ZELBAR_CLSID_clsZelbar, &ZELBAR_IID_IDispatch, &p), ZELBAR_E_NOINTERFACE);
  EXPECT_EQ(DllGetClassObject(&ZELBAR_CLSID_clsZelbar, &ZELBAR_IID_IClassFactory, nullptr), ZELBAR_E_POINTER);

  zelbar_class_factory* f = factory();
  ASSERT_NE(f, nullptr);
  zelbar_unknown outer{};
  EXPECT_EQ(f->lpVtbl->CreateInstance(f, &outer, &ZELBAR_IID_IUnknown, &p), ZELBAR_CLASS_E_NOAGGREGATION);
  EXPECT_EQ(f->lpVtbl->CreateInstance(f, nullptr, &ZELBAR_IID_IClassFactory, &p), ZELBAR_E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(f->lpVtbl->CreateInstance(f, nullptr, &ZELBAR_IID_IUnknown, &p), ZELBAR_S_OK);
  auto* unknown = static_cast<zelbar_unknown*>(p);
  // The object answers its three interfaces with one pointer.
  for (const zelbar_guid* iid : {&ZELBAR_IID_IUnknown, &ZELBAR_IID_IDispatch, &ZELBAR_IID__clsZelbar}) {
    void* q = nullptr;
    ASSERT_EQ(unknown->lpVtbl->QueryInterface(unknown, iid, &q), ZELBAR_S_OK);
    EXPECT_EQ(q, p);
    unknown->lpVtbl->Release(unknown);
  }
  void* q = &q;
  EXPECT_EQ(unknown->lpVtbl->QueryInterface(unknown, &ZELBAR_IID_IClassFactory, &q), ZELBAR_E_NOINTERFACE);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(unknown->lpVtbl->Release(unknown), 0u);
  f->lpVtbl->Release(f);
}

TEST(Automation, NamesToIdentifiersWithoutRegardToCase) {
  Dispatch d;
  const struct {
    const char* name;
    int32_t dispid;
  } cases[] = {
      {"iDLL", 0x40030000},         {"ISECT1TI", 0x40030002}, {"irotordepthmm", 0x4003000F},
      {"oDeltaP3", 0x40030022},     {"OERROR", 0x40030024},   {"calculate", 0x60030000},
      {"oSect4Tout", ZELBAR_DISPID_UNKNOWN}, {"", ZELBAR_DISPID_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t id = 0;
    const zelbar_result r = d.get()->lpVtbl->GetIDsOfNames(d.get(), &c.name, 1, &id);
    EXPECT_EQ(r, c.dispid == ZELBAR_DISPID_UNKNOWN ? ZELBAR_DISP_E_UNKNOWNNAME : ZELBAR_S_OK);
    EXPECT_EQ(id, c.dispid);
  }
  // The members take no arguments, so an argument name is unknown.
  const char* withArgument[] = {"Calculate", "speed"};
  int32_t ids[2] = {0, 0};
  EXPECT_EQ(d.get()->lpVtbl->GetIDsOfNames(d.get(), withArgument, 2, ids), ZELBAR_DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], ZELBAR_DISPID_CALCULATE);
  EXPECT_EQ(ids[1], ZELBAR_DISPID_UNKNOWN);
}

TEST(Automation, InvokeGetsPutsAndCalculates) {
  Dispatch d;
  // The design case through every kind of value a host may pass.
  zelbar_variant flag{};
  flag.vt = ZELBAR_VT_BOOL;
  flag.u.boolVal = 1;  // nonzero counts as true
  d.put(0, flag);
  zelbar_variant i2{}, i4{}, r4{}, text{};
  i2.vt = ZELBAR_VT_I2, i2.u.iVal = 86;
  i4.vt = ZELBAR_VT_I4, i4.u.lVal = 91;
  r4.vt = ZELBAR_VT_R4, r4.u.fltVal = 788;
  char velocity[] = "788";
  text.vt = ZELBAR_VT_BSTR, text.u.bstrVal = velocity;
  d.put(2, i2);
  d.put(3, i4);
  d.put(4, r4);
  d.put(6, number(248));
  d.put(7, number(91));
  d.put(8, text);
  d.put(9, number(90));
  for (int n : {10, 11, 12}) d.put(n, number(n == 10 ? 86 : n == 11 ? 91 : 788));
  d.put(14, number(12));
  d.put(15, number(200));

  zelbar_variant v = d.value(0);
  EXPECT_EQ(v.vt, ZELBAR_VT_BOOL);
  EXPECT_EQ(v.u.boolVal, ZELBAR_TRUE);
  EXPECT_EQ(d.invoke(ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_METHOD), ZELBAR_S_OK);
  v = d.value(19);
  EXPECT_EQ(v.vt, ZELBAR_VT_R8);
  expectDesignOutput("oSect1Wout", v.u.dblVal);
  // As a host calls a member that may be a method or a property.
  EXPECT_EQ(d.invoke(ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_METHOD | ZELBAR_DISPATCH_PROPERTYGET), ZELBAR_S_OK);

  // The text property: the result's text belongs to the caller.
  char note[] = "a note";
  text.u.bstrVal = note;
  d.put(36, text);
  v = d.value(36);
  ASSERT_EQ(v.vt, ZELBAR_VT_BSTR);
  EXPECT_STREQ(v.u.bstrVal, "a note");
  zelbar_variant_clear(&v);
  EXPECT_EQ(v.vt, ZELBAR_VT_EMPTY);
}

TEST(Automation, InvokeFailuresComeBackWithoutHarm) {
  Dispatch d;
  zelbar_variant one = number(1), result{};
  zelbar_variant odd{};
  odd.vt = 99;
  char fast[] = "fast";
  zelbar_variant word{};
  word.vt = ZELBAR_VT_BSTR, word.u.bstrVal = fast;
  const struct {
    const char* what;
    int32_t dispid;
    uint16_t flags;
    const zelbar_variant* args;
    uint32_t count;
    zelbar_result expected;
  } cases[] = {
      {"unused member number", ZELBAR_DISPID(35), ZELBAR_DISPATCH_PROPERTYGET, nullptr, 0,
       ZELBAR_DISP_E_MEMBERNOTFOUND},
      {"unknown identifier", 7, ZELBAR_DISPATCH_PROPERTYPUT, &one, 1, ZELBAR_DISP_E_MEMBERNOTFOUND},
      {"Calculate as a property", ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_PROPERTYGET, nullptr, 0,
       ZELBAR_DISP_E_MEMBERNOTFOUND},
      {"no kind of call", ZELBAR_DISPID(2), 0, nullptr, 0, ZELBAR_DISP_E_MEMBERNOTFOUND},
      {"put without a value", ZELBAR_DISPID(2), ZELBAR_DISPATCH_PROPERTYPUT, nullptr, 0,
       ZELBAR_DISP_E_BADPARAMCOUNT},
      {"get with an argument", ZELBAR_DISPID(2), ZELBAR_DISPATCH_PROPERTYGET, &one, 1, ZELBAR_DISP_E_BADPARAMCOUNT},
      {"Calculate with an argument", ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_METHOD, &one, 1,
       ZELBAR_DISP_E_BADPARAMCOUNT},
      {"a kind of value the class cannot take", ZELBAR_DISPID(2), ZELBAR_DISPATCH_PROPERTYPUT, &odd, 1,
       ZELBAR_DISP_E_TYPEMISMATCH},
      {"a text that is not a number", ZELBAR_DISPID(2), ZELBAR_DISPATCH_PROPERTYPUT, &word, 1,
       ZELBAR_DISP_E_EXCEPTION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(d.invoke(c.dispid, c.flags, c.args, c.count, &result), c.expected);
  }
  EXPECT_EQ(d.excepinfo.number, 13);
  EXPECT_EQ(d.value(2).u.dblVal, 0);

  // A calculation's run-time error: in component mode a new object has no
  // air flow and no moisture anywhere, 0 / 0.
  zelbar_variant componentMode{};
  componentMode.vt = ZELBAR_VT_BOOL, componentMode.u.boolVal = ZELBAR_TRUE;
  d.put(0, componentMode);
  EXPECT_EQ(d.invoke(ZELBAR_DISPID_CALCULATE, ZELBAR_DISPATCH_METHOD), ZELBAR_DISP_E_EXCEPTION);
  EXPECT_EQ(d.excepinfo.number, 6);
  EXPECT_STREQ(d.excepinfo.description, "Overflow");
  EXPECT_STREQ(d.excepinfo.source, "Zelbar");
}

TEST(Automation, CanUnloadNowWhileNothingIsAlive) {
  ASSERT_EQ(DllCanUnloadNow(), ZELBAR_S_OK);
  zelbar_class_factory* f = factory();
  EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_FALSE);
  EXPECT_EQ(f->lpVtbl->LockServer(f, 1), ZELBAR_S_OK);
  f->lpVtbl->Release(f);
  EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_FALSE);  // locked
  EXPECT_EQ(f->lpVtbl->LockServer(f, 0), ZELBAR_S_OK);
  EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_OK);
  {
    Dispatch d;
    EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_FALSE);
  }
  {
    Object o;
    EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_FALSE);
  }
  EXPECT_EQ(DllCanUnloadNow(), ZELBAR_S_OK);
}

// --- Registration ---------------------------------------------------------

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::filesystem::path loadedLibrary() {
  Dl_info info{};
  EXPECT_NE(::dladdr(reinterpret_cast<void*>(&zelbar_create), &info), 0);
  return std::filesystem::absolute(info.dli_fname).lexically_normal();
}

TEST(Registration, RecordsTheClassAndRemovesItAgain) {
  const std::filesystem::path file = configHome() / "zelbar" / "registry.ini";
  std::filesystem::create_directories(file.parent_path());
  const std::string others = "; entries of another component\n[Other.Thing]\nCLSID={00000000-1111-2222-3333-444444444444}\n";
  std::ofstream(file) << others;

  ASSERT_EQ(DllRegisterServer(), ZELBAR_S_OK);
  ASSERT_EQ(DllRegisterServer(), ZELBAR_S_OK);  // again: nothing twice
  const std::string registered = fileText(file);
  const std::string clsid = "{1680E849-09FB-475A-AB39-5FEF8EDC7199}";
  for (const std::string& section :
       {"[CLSID\\" + clsid + "]", std::string("[Zelbar.clsZelbar]"), std::string("[Zelbar.clsZelbar.1]"),
        std::string("[Interface\\{B0285174-AD58-4B0F-A65F-0A497E640663}]")})
    EXPECT_EQ(occurrences(registered, section), 1u) << section << "\n" << registered;
  EXPECT_EQ(occurrences(registered, "CLSID=" + clsid), 3u) << registered;
  EXPECT_NE(registered.find("InprocServer=" + loadedLibrary().string() + "\n"), std::string::npos) << registered;
  EXPECT_TRUE(std::filesystem::exists(loadedLibrary()));
  EXPECT_EQ(registered.rfind(others, 0), 0u) << registered;

  ASSERT_EQ(DllUnregisterServer(), ZELBAR_S_OK);
  EXPECT_EQ(fileText(file), others);
  EXPECT_EQ(DllUnregisterServer(), ZELBAR_S_OK);
  std::filesystem::remove(file);
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// Two processes that register and unregister at once: every call succeeds,
// the other component's section stays, and nothing else is left beside the file.
TEST(Registration, ConcurrentRegistrationsKeepOtherSections) {
  constexpr int kProcesses = 3, kRounds = 30;
  const std::filesystem::path dir = configHome() / "zelbar";
  const std::filesystem::path file = dir / "registry.ini";
  std::filesystem::create_directories(dir);
  const std::string others = "[Other.Thing]\nCLSID={00000000-1111-2222-3333-444444444444}\n";
  std::ofstream(file) << others;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);  // the children begin together when it closes
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char c;
      while (::read(start[0], &c, 1) > 0) {
      }
      int failed = 0;
      for (int round = 0; round < kRounds; ++round) {
        failed += DllRegisterServer() != ZELBAR_S_OK;
        failed += DllUnregisterServer() != ZELBAR_S_OK;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a call failed in process " << child;
  }
  EXPECT_EQ(fileText(file), others);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"registry.ini"});
  std::filesystem::remove(file);
}

// The registry file is written through a symbolic link, keeps its mode, and
// is not replaced when it is read-only.
TEST(Registration, WritesThroughALinkKeepsTheModeAndRefusesAReadOnlyFile) {
  namespace fs = std::filesystem;
  const fs::path dir = configHome() / "zelbar";
  const fs::path real = configHome() / "real-registry.ini";
  fs::create_directories(dir);
  std::ofstream(real) << "";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, dir / "registry.ini");

  ASSERT_EQ(DllRegisterServer(), ZELBAR_S_OK);
  EXPECT_TRUE(fs::is_symlink(dir / "registry.ini"));
  EXPECT_NE(fileText(real).find("[Zelbar.clsZelbar]"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(real, fs::perms::owner_read);
  const std::string registered = fileText(real);
  EXPECT_EQ(DllUnregisterServer(), ZELBAR_SELFREG_E_CLASS);
  EXPECT_EQ(fileText(real), registered);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(DllUnregisterServer(), ZELBAR_S_OK);
  EXPECT_EQ(fileText(real), "");
  fs::remove(dir / "registry.ini");
  fs::remove(real);
}

TEST(Registration, FailsWhereTheFileCannotBeWritten) {
  // A plain file where the configuration directory should be.
  const std::filesystem::path blocked = configHome() / "blocked";
  std::ofstream(blocked) << "";
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  EXPECT_EQ(DllRegisterServer(), ZELBAR_SELFREG_E_CLASS);
  ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace zelbar_abi
