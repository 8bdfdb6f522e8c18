/*
 * Checks how the data folder is picked from a command line value, two environment variables and
 * the home folder, and how the save file's path is built from it. One table drives the precedence
 * test: each row sets all three variables, calls ResolveDataDir and compares the paths. The
 * variables belong to the whole process, so an EnvScope has to exist before a test changes one,
 * and its destructor restores them even when an assertion fails.
 */
#include "engine/storage/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets the variables a case names (nullptr = unset) and puts the old values back afterwards.
class EnvScope {
 public:
  EnvScope() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // An unset variable gets no entry in saved_; that is how the destructor tells it from one
      // set to an empty string.
      if (v != nullptr) {
        saved_[name] = v;
      }
    }
  }
  ~EnvScope() {
    for (const char* name : kNames) {
      const auto it = saved_.find(name);
      if (it == saved_.end()) {
        unsetenv(name);
      } else {
        setenv(name, it->second.c_str(), 1);
      }
    }
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

  static constexpr const char* kNames[] = {"BURROW_DATA_DIR", "XDG_DATA_HOME", "HOME"};

 private:
  std::map<std::string, std::string> saved_;
};

struct DirCase {
  const char* what;
  std::optional<std::string> cli;
  const char* burrow;
  const char* xdg;
  const char* home;
  fs::path expected;
};

TEST(DataDirTest, FirstSetSourceWins) {
  // Relative inputs are expected back joined to the working directory, so "envdir" becomes here /
  // "envdir".
  const fs::path here = fs::current_path();
  const std::vector<DirCase> cases = {
      {"command line over all", "/cli", "/env", "/xdg", "/home/u", "/cli"},
      {"environment over XDG", std::nullopt, "/env", "/xdg", "/home/u", "/env"},
      {"empty command line is unset", "", "/env", "/xdg", "/home/u", "/env"},
      {"XDG data home", std::nullopt, "", "/xdg", "/home/u", "/xdg/burrow"},
      {"relative XDG is ignored", std::nullopt, nullptr, "rel/xdg", "/home/u",
       "/home/u/.local/share/burrow"},
      {"home", std::nullopt, nullptr, "", "/home/u", "/home/u/.local/share/burrow"},
      {"relative command line", "saves/here", nullptr, nullptr, "/home/u", here / "saves/here"},
      {"relative environment", std::nullopt, "envdir", nullptr, "/home/u", here / "envdir"},
  };
  EnvScope scope;
  for (const DirCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnvScope::Set("BURROW_DATA_DIR", c.burrow);
    EnvScope::Set("XDG_DATA_HOME", c.xdg);
    EnvScope::Set("HOME", c.home);
    EXPECT_EQ(ResolveDataDir(c.cli), c.expected);
  }
}

TEST(DataDirTest, WithoutHomeFallsBackToTheAccountsHomeFolder) {
  EnvScope scope;
  EnvScope::Set("BURROW_DATA_DIR", nullptr);
  EnvScope::Set("XDG_DATA_HOME", nullptr);
  EnvScope::Set("HOME", nullptr);
  const fs::path dir = ResolveDataDir(std::nullopt);
  EXPECT_TRUE(dir.is_absolute()) << dir;
  // With HOME unset the result depends on the machine, so either ending passes, while an absolute
  // path is demanded in both cases.
  EXPECT_TRUE(dir.string().ends_with("/.local/share/burrow") || dir.filename() == "burrow-data")
      << dir;
}

TEST(DataDirTest, SaveFileSitsInTheDataFolder) {
  EXPECT_EQ(SaveStoreFile("/data/burrow"), fs::path("/data/burrow/burrow.db"));
}

}  // namespace
}  // namespace engine
