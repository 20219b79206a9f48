#include <unistd.h>

#include "abi_fixture.h"

namespace zelbar_abi {

namespace {

class PrivateConfigHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelbar-abi-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

PrivateConfigHome* const environment =
    static_cast<PrivateConfigHome*>(::testing::AddGlobalTestEnvironment(new PrivateConfigHome));

}  // namespace

std::filesystem::path configHome() { return environment->dir_; }

}  // namespace zelbar_abi
