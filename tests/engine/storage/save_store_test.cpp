// SaveStore tests.
//
// Sections:
//   1. Helpers (temp folder, files, child processes)
//   2. Values: kinds, defaults, keys, delete
//   3. Durability: a killed process keeps acknowledged writes
//   4. Broken files are set aside
//   5. Places and disks that refuse us
//   6. Read-only and full disks, two games on one save, private files
#include "engine/storage/save_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "support/small_disk.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// 1. Helpers

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and path_ takes the string
    // afterwards, when it holds the real name.
    std::string pattern = (fs::temp_directory_path() / "burrow-save-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would be a second owner, and the first one destroyed would delete the folder under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode and stream-buffer iterators keep every byte, including whitespace and NULs. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file with plain SQLite, as another program (or a hand edit) would.
void RawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec allocates the message and the caller frees it, so the text is copied first. The
  // handle is closed before the result is asserted, because a failing ASSERT returns at once and
  // would leave the database open for the rest of the test.
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Reads exactly size bytes, since a pipe may hand over fewer per call: if a 4-byte read first gets
// 1, p moves on by 1 and 3 are still wanted. Returns false on an error or at end of pipe, which is
// how a test notices that its child has died.
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The writing side of ReadAll, called in the child. A failure ends the process with code 3 instead
// of reporting, because the child must not go back into the test framework.
void WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      _exit(3);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// A forked writer. `body` runs in the child with the pipe's write end; the child never returns
// into the test framework (only _exit), so teardown and sanitizer reports run once, here.
class Child {
 public:
  explicit Child(const std::function<void(int ackFd)>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // From here two processes run the same code: pid_ is 0 in the child and the child's id in the
    // parent.
    pid_ = fork();
    if (pid_ < 0) {
      throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
      // If the child kept its own copy of the read end, a parent that went away would leave it
      // blocked on a full pipe instead of failing the write.
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);  // so a child that dies early reads as end of pipe, not a hang
    ackFd_ = fds[0];
  }
  ~Child() {
    // pid_ is -1 once the child has been reaped. The check matters, because kill(-1, SIGKILL)
    // would signal every process this user may signal.
    if (pid_ > 0) {
      KillAndReap();
    }
    close(ackFd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int ackFd() const { return ackFd_; }

  // SIGKILL, then wait; true when the child died of that signal (and not before it).
  bool KillAndReap() {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgets the id, so the destructor does not signal a process that has since been given the
    // same number.
    pid_ = -1;
    // A child that had already exited, say with _exit(2), keeps its exit status even though the
    // signal was sent, so this gives false for it.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int ackFd_ = -1;
};

// Keeps the child's store open until SIGKILL arrives, so no destructor gets to flush or close
// anything. pause returns after a handled signal, hence the loop.
[[noreturn]] void BlockForever() {
  for (;;) {
    pause();
  }
}

// Compares representations, since == calls 0.0f and -0.0f equal although their bits are 0x00000000
// and 0x80000000.
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

class SaveStoreTest : public ::testing::Test {
 protected:
  // The "saves" folder is not created here, so the first Open in a test also has to make the
  // missing folder.
  fs::path file() const { return dir_.path() / "saves" / "burrow.db"; }
  std::unique_ptr<SaveStore> Reopen() { return SaveStore::Open(file()); }

  TempFolder dir_;
};

// ---------------------------------------------------------------------------------------------
// 2. Values

struct Sample {
  const char* key;
  std::variant<std::int32_t, float, std::string> value;
};

// Edge values of each kind: integer limits, negative zero, the smallest denormal, an infinity, a
// NaN, an empty string and one of 100000 bytes. The string with an embedded NUL is given its
// length of 3, as otherwise it would end after the "a".
std::vector<Sample> Samples() {
  return {
      {"zero", 0},
      {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()},
      {"tenth", 0.1f},
      {"negzero", -0.0f},
      {"huge", std::numeric_limits<float>::max()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"empty", std::string()},
      {"name", std::string("老王的铲子")},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
  };
}

// get_if gives null for the kinds the variant does not hold, so one of the three branches runs for
// each sample.
void Write(SaveStore& store, const Sample& s) {
  if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
    store.SetInt(s.key, *i);
  }
  if (const auto* f = std::get_if<float>(&s.value)) {
    store.SetFloat(s.key, *f);
  }
  if (const auto* t = std::get_if<std::string>(&s.value)) {
    store.SetString(s.key, *t);
  }
}

void ExpectHolds(const SaveStore& store, const Sample& s) {
  SCOPED_TRACE(s.key);
  ASSERT_TRUE(store.HasKey(s.key));
  if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
    // None of the samples equals the defaults passed here, 7 and "?", so a value that was lost or
    // stored as another kind cannot pass by falling back to the default.
    EXPECT_EQ(store.GetInt(s.key, 7), *i);
  }
  if (const auto* f = std::get_if<float>(&s.value)) {
    const float got = store.GetFloat(s.key, 7);
    // NaN payloads may change; any NaN is the same value to the game.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_TRUE(SameBits(got, *f)) << got << " vs " << *f;
    }
  }
  if (const auto* t = std::get_if<std::string>(&s.value)) {
    EXPECT_EQ(store.GetString(s.key, "?"), *t);
  }
}

TEST_F(SaveStoreTest, EveryKindRoundTripsInSessionAndAfterReopen) {
  LogCapture log;
  {
    // The inner scope closes this store before the reopen, so the second round of checks reads
    // what reached the file and not what the first store held in memory.
    auto store = SaveStore::Open(file());
    ASSERT_TRUE(store->persistent());
    EXPECT_FALSE(store->recovered());
    for (const Sample& s : Samples()) {
      Write(*store, s);
    }
    for (const Sample& s : Samples()) {
      ExpectHolds(*store, s);
    }
    EXPECT_TRUE(store->Save());
  }
  auto store = Reopen();
  for (const Sample& s : Samples()) {
    ExpectHolds(*store, s);
  }
  // The streamed message is evaluated only when the expectation fails, which is when there is an
  // entry for front() to return.
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
}

TEST_F(SaveStoreTest, InMemoryStoreHoldsValuesForTheSessionOnly) {
  auto store = SaveStore::OpenInMemory();
  EXPECT_FALSE(store->persistent());
  for (const Sample& s : Samples()) {
    Write(*store, s);
  }
  for (const Sample& s : Samples()) {
    ExpectHolds(*store, s);
  }
  EXPECT_TRUE(store->Save());  // it never promised a disk
  // A second in-memory store starts empty although the first is still open: the two share nothing.
  EXPECT_FALSE(SaveStore::OpenInMemory()->HasKey("zero"));
}

TEST_F(SaveStoreTest, AbsentKeysAndOtherKindsReadAsTheDefault) {
  auto store = SaveStore::Open(file());
  store->SetInt("i", 5);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "12");

  // Each key is asked for as the two kinds it is not. The defaults differ from what a conversion
  // would give: 2.5f would turn into 2, "12" into 12 and 5 into "5".
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetInt("s", -1), -1);  // no parsing of "12"
  EXPECT_EQ(store->GetFloat("i", -1), -1);
  EXPECT_EQ(store->GetFloat("s", -1), -1);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetString("f", "d"), "d");

  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetInt("absent", 1), 1);
  EXPECT_EQ(store->GetFloat("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent", 0.5f), 0.5f);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_EQ(store->GetString("absent", "x"), "x");
}

TEST_F(SaveStoreTest, WritingAnotherKindOrAnEqualValueReplacesIt) {
  {
    auto store = SaveStore::Open(file());
    store->SetInt("k", 3);
    store->SetString("k", "three");
    // A key holds one value of one kind, so writing the string must remove the integer and not sit
    // beside it.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "three");
    store->SetFloat("z", 0.0f);
    store->SetFloat("z", -0.0f);  // equal as numbers, not as values
  }
  auto store = Reopen();
  EXPECT_EQ(store->GetString("k"), "three");
  EXPECT_EQ(store->GetInt("k", -1), -1);
  // A store that skipped writes comparing equal would have kept +0 here. The default of 1 is
  // positive too, so a missing key also fails.
  EXPECT_TRUE(std::signbit(store->GetFloat("z", 1)));
}

TEST_F(SaveStoreTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
  {
    auto store = SaveStore::Open(file());
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("a");
    // Deleting a key that does not exist must have no effect on the others.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
  }
  {
    // The second session shows that the single delete reached the file, then leaves a delete-all
    // followed by a write for the third to check.
    auto store = Reopen();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    store->SetInt("c", 3);  // a write after delete-all is kept
  }
  auto store = Reopen();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("c"), 3);
}

TEST_F(SaveStoreTest, KeysAreExactUtf8Bytes) {
  // Case and Unicode normalisation both make different keys: "é" precomposed and decomposed.
  const std::vector<std::string> keys = {
      "vivo_gamecenter_day", "Itme1", "itme1", "金币", "关卡_3", "\xC3\xA9", "e\xCC\x81", "🐛 bug"};
  {
    auto store = SaveStore::Open(file());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each key stores its own index, so merged keys show up as a wrong number: if "itme1" were
      // folded into "Itme1", index 1 would read back as 2.
      store->SetInt(keys[i], static_cast<int>(i));
    }
  }
  auto store = Reopen();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
  }
  EXPECT_FALSE(store->HasKey("ITME1"));
}

TEST_F(SaveStoreTest, HandEditedRowsOfTheWrongShapeReadAsDefaults) {
  { SaveStore::Open(file())->SetInt("good", 1); }
  // 5000000000 does not fit a 32-bit integer, whose maximum is 2147483647. Cutting it down would
  // give 705032704, so the row has to count as unreadable instead of being truncated.
  RawSql(file(),
         "INSERT INTO prefs VALUES ('text-int', 0, 'seven'), ('big-int', 0, 5000000000),"
         " ('blob-str', 2, x'00ff')");
  LogCapture log;
  auto store = Reopen();
  // Bad rows cost their own values and nothing more: the file is not set aside, its good row still
  // loads, and the three are reported together in one line.
  EXPECT_FALSE(store->recovered());
  EXPECT_EQ(store->GetInt("good"), 1);
  EXPECT_EQ(store->GetInt("text-int", -1), -1);
  EXPECT_EQ(store->GetInt("big-int", -1), -1);
  EXPECT_EQ(store->GetString("blob-str", "d"), "d");
  EXPECT_EQ(log.Count("3 value(s) of an unexpected shape"), 1);
}

// ---------------------------------------------------------------------------------------------
// 3. Durability

TEST_F(SaveStoreTest, ProcessKilledRightAfterAWriteKeepsIt) {
  const fs::path path = file();
  Child child([&](int ack) {
    // The child neither calls Save nor closes the store before it acknowledges, so each Set call
    // must itself have handed its data to the system. This proves survival of a killed process,
    // not of a power cut.
    auto store = SaveStore::Open(path);
    store->SetInt("coins", 4711);
    store->SetString("name", "老王");
    WriteAll(ack, "k", 1);
    BlockForever();
  });
  char ack = 0;
  ASSERT_TRUE(ReadAll(child.ackFd(), &ack, 1)) << "the child died before acknowledging";
  ASSERT_TRUE(child.KillAndReap());

  LogCapture log;
  auto store = Reopen();
  EXPECT_FALSE(store->recovered());
  EXPECT_EQ(store->GetInt("coins"), 4711);
  EXPECT_EQ(store->GetString("name"), "老王");
  EXPECT_EQ(log.entries().size(), 0U);
}

// Each round the child counts up from what the last round left, writing a multi-page string and
// then the counter, and acknowledges each counter value; it is killed wherever it happens to be.
TEST_F(SaveStoreTest, ProcessKilledWhileWritingOpensCleanWithEveryAcknowledgedValue) {
  const fs::path path = file();
  // The content follows from n alone, so the parent can rebuild what the child wrote: 27 % 26 is
  // 1, giving 20000 times 'b'. Neighbouring values of n get different letters, so a stale or mixed
  // string is noticed.
  auto blobFor = [](std::int32_t n) { return std::string(20000, static_cast<char>('a' + n % 26)); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child([&](int ack) {
      auto store = SaveStore::Open(path);
      if (store->recovered() || !store->persistent()) {
        // Exiting closes the pipe, so a save damaged by the previous round's kill shows up in the
        // parent as a failed ReadAll.
        _exit(2);
      }
      // An absent counter reads as 0, so the first round starts at 1 and later rounds go on from
      // the value that survived.
      for (std::int32_t n = store->GetInt("n") + 1;; ++n) {
        store->SetString("blob", blobFor(n));
        store->SetInt("n", n);
        WriteAll(ack, &n, sizeof n);
      }
    });
    std::int32_t last = 0;
    // Waits for 100, 160 and then 220 acknowledgements, so the kill falls at a different point of
    // the file's growth in each round.
    for (int seen = 0; seen < 100 + 60 * round; ++seen) {
      ASSERT_TRUE(ReadAll(child.ackFd(), &last, sizeof last)) << "the writer died on its own";
    }
    // The kill has to come before the leftover values are drained. The parent closed its own write
    // end, so once the child is dead the pipe ends; with a live child the loop below would go on
    // receiving values.
    ASSERT_TRUE(child.KillAndReap());
    // Values acknowledged between our last read and the kill count too.
    for (std::int32_t more = 0; ReadAll(child.ackFd(), &more, sizeof more);) {
      last = more;
    }

    LogCapture log;
    auto store = Reopen();
    ASSERT_FALSE(store->recovered());
    ASSERT_TRUE(store->persistent());
    const std::int32_t n = store->GetInt("n");
    // The counter may be ahead of the last acknowledgement, because the child can be killed after
    // the write and before it reports it.
    EXPECT_GE(n, last);
    // The string is written before the counter, so it belongs to n or to the unacknowledged n+1,
    // and it is whole: a commit is all of its pages or none.
    const std::string blob = store->GetString("blob");
    EXPECT_TRUE(blob == blobFor(n) || blob == blobFor(n + 1)) << blob.size() << " " << blob[0];
    EXPECT_EQ(log.entries().size(), 0U);
  }
}

// ---------------------------------------------------------------------------------------------
// 4. Broken files

struct BrokenCase {
  const char* name;
  // Puts a file that must not be opened as a save at the given path. The folder has to exist
  // already.
  std::function<void(const fs::path&)> make;
};

std::vector<BrokenCase> BrokenCases() {
  return {
      {"garbage",
       [](const fs::path& f) {
         // The pattern is fixed, so a failure can be repeated. It starts with bytes 7 and 138 and
         // so lacks the "SQLite format 3" text at the head of a database.
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) {
           bytes[i] = static_cast<char>(i * 131 + 7);
         }
         WriteBytes(f, bytes);
       }},
      {"short text", [](const fs::path& f) { WriteBytes(f, "my save, do not touch\n"); }},
      {"truncated",
       [](const fs::path& f) {
         {
           // 300 values of 600 bytes make 180000 bytes, comfortably over the size asserted below.
           // The store is closed before the file is measured, so the log has been folded in.
           auto store = SaveStore::Open(f);
           for (int i = 0; i < 300; ++i) {
             store->SetString("k" + std::to_string(i), std::string(600, 'v'));
           }
           store->Save();
         }
         const auto size = fs::file_size(f);
         ASSERT_GT(size, 100000U);
         // The first half keeps the database header, so the file still looks like SQLite and the
         // damage lies in the pages that are gone.
         fs::resize_file(f, size / 2);
       }},
      {"another program's database",
       [](const fs::path& f) {
         RawSql(f,
                "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT);"
                "INSERT INTO players VALUES (1, 'x')");
       }},
      {"save with an extra table",
       [](const fs::path& f) {
         // The temporary store is closed at the end of this statement, before the raw SQL changes
         // the file behind its back.
         SaveStore::Open(f)->SetInt("k", 1);
         RawSql(f, "CREATE TABLE extra (x)");
       }},
      {"save from a newer build",
       [](const fs::path& f) {
         SaveStore::Open(f)->SetInt("k", 1);
         // The content is intact here; the raised version number alone must be enough to have the
         // file set aside.
         RawSql(f, "PRAGMA user_version = 2");
       }},
  };
}

// A purchase pays and takes ownership in one write: a kill anywhere leaves both or neither.
TEST_F(SaveStoreTest, SeveralIntegersInOneWriteSurviveAKillTogether) {
  const fs::path path = file();
  Child child([&](int ack) {
    auto store = SaveStore::Open(path);
    for (std::int32_t n = 1;; ++n) {
      // Both values change in one call and add up to 1000 in every write: n = 5 stores 995 and 5.
      // A half-applied write would break that sum, which the last check relies on.
      store->SetInts({{"roll", 1000 - n}, {"Itme", n}});
      WriteAll(ack, &n, sizeof n);
    }
  });
  std::int32_t last = 0;
  for (int seen = 0; seen < 200; ++seen) {
    ASSERT_TRUE(ReadAll(child.ackFd(), &last, sizeof last)) << "the writer died on its own";
  }
  ASSERT_TRUE(child.KillAndReap());
  for (std::int32_t more = 0; ReadAll(child.ackFd(), &more, sizeof more);)
    last = more;
  auto store = Reopen();
  // A save set aside after the kill would read as fresh and empty, so this is ruled out before the
  // numbers are compared.
  ASSERT_FALSE(store->recovered());
  const std::int32_t owned = store->GetInt("Itme");
  EXPECT_GE(owned, last);
  EXPECT_EQ(store->GetInt("roll"), 1000 - owned);  // never one without the other
}

TEST_F(SaveStoreTest, BrokenFileIsSetAsideWithItsBytesAndAFreshSaveTakesItsPlace) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, so a copy set aside in one cannot be mistaken for that
    // of another.
    const fs::path f = dir_.path() / c.name / "burrow.db";
    fs::create_directories(f.parent_path());
    c.make(f);
    // Taken after the file is broken and before it is opened, so the comparison covers whatever
    // Open does to the bytes.
    const std::string original = ReadBytes(f);

    LogCapture log;
    auto store = SaveStore::Open(f);
    ASSERT_TRUE(store->recovered());
    ASSERT_TRUE(store->persistent());
    const fs::path aside = store->setAsidePath();
    EXPECT_EQ(aside.parent_path(), f.parent_path());
    // The copy keeps the full old name and adds ".broken-", eight digits, a dash and six digits.
    EXPECT_TRUE(std::regex_match(aside.filename().string(),
                                 std::regex(R"(burrow\.db\.broken-\d{8}-\d{6})")))
        << aside;
    EXPECT_EQ(ReadBytes(aside), original);
    ASSERT_EQ(log.entries().size(), 1U);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    // The one error line has to carry the full path of the copy, so that whoever reads the log can
    // find the old file.
    EXPECT_NE(log.entries()[0].message.find(aside.string()), std::string::npos);

    // Some cases wrote "k" and the truncated one wrote "k1"; neither may leak from the old file
    // into the fresh save.
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_FALSE(store->HasKey("k1"));
    store->SetInt("after", 9);
    // Closed first, so the next open reads the replacement from disk. It must find an ordinary
    // save there and not set it aside again.
    store.reset();

    auto again = SaveStore::Open(f);
    EXPECT_FALSE(again->recovered());
    EXPECT_EQ(again->GetInt("after"), 9);
  }
}

// Another program killed mid-run leaves its write-ahead log next to its file. The log holds part
// of that file's data, so it goes aside with it; left behind, the fresh save would take the old
// log for its own.
TEST_F(SaveStoreTest, SetAsideTakesTheLogAlongAndNeverOverwritesAnEarlierOne) {
  const fs::path path = file();
  fs::create_directories(path.parent_path());
  std::vector<fs::path> asides;
  // Both rounds use the same path one right after the other, so the second copy needs a name that
  // differs from the first.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    {
      Child child([&](int ack) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE players (name TEXT);"
                         "INSERT INTO players VALUES ('x')",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
          _exit(2);
        }
        // The acknowledgement says that the table and its row are committed. The kill then
        // matters: a clean close of the last connection would fold the log into the file and
        // delete it.
        WriteAll(ack, "k", 1);
        BlockForever();
      });
      char ack = 0;
      ASSERT_TRUE(ReadAll(child.ackFd(), &ack, 1));
      ASSERT_TRUE(child.KillAndReap());
    }
    const fs::path wal = path.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    // Both files are read before the open, because Open moves them away.
    const std::string bytes = ReadBytes(path);
    const std::string walBytes = ReadBytes(wal);

    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store->recovered());
    const fs::path aside = store->setAsidePath();
    EXPECT_EQ(ReadBytes(aside), bytes);
    // SQLite finds a log by the database's name plus "-wal", so the moved log has to follow the
    // new name of its file or the copy would lose its latest commits.
    EXPECT_EQ(ReadBytes(aside.string() + "-wal"), walBytes);
    store->SetInt("mine", 1);
    store.reset();

    // The fresh save holds only its own data, and opens as ours.
    auto again = SaveStore::Open(path);
    EXPECT_FALSE(again->recovered());
    EXPECT_EQ(again->GetInt("mine"), 1);
    // The store is closed before its file is removed, so the next round starts without an open
    // handle on that path.
    again.reset();
    asides.push_back(aside);
    fs::remove(path);
  }
  EXPECT_NE(asides[0], asides[1]);
  for (const fs::path& aside : asides) {
    // Each copy set aside is still the other program's whole database.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(aside.c_str(), &db), SQLITE_OK);
    // A failed query leaves -1, which tells it apart from a table that opened but is empty.
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM players",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = std::atoi(values[0]);
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 1) << aside;
  }
}

// ---------------------------------------------------------------------------------------------
// 5. Places and disks that refuse us

TEST_F(SaveStoreTest, PlaceThatCannotHoldAFileGivesAnInMemoryStoreAndMovesNothing) {
  // Two ways a path can refuse a file: its parent is a plain file, so no folder can be made there,
  // or the path itself is a folder.
  const fs::path notAFolder = dir_.path() / "plain-file";
  WriteBytes(notAFolder, "x");
  const fs::path aFolder = dir_.path() / "folder.db";
  fs::create_directories(aFolder);

  for (const fs::path& f : {notAFolder / "burrow.db", aFolder}) {
    SCOPED_TRACE(f);
    LogCapture log;
    auto store = SaveStore::Open(f);
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->recovered());
    ASSERT_EQ(log.entries().size(), 1U);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    // The store still works for the session; what it cannot do is claim that the value was saved.
    store->SetInt("lv", 4);
    EXPECT_EQ(store->GetInt("lv"), 4);
    EXPECT_FALSE(store->Save());  // the values are not on disk, and the game may ask
  }
  // A file we merely cannot open is never moved aside.
  EXPECT_EQ(ReadBytes(notAFolder), "x");
  EXPECT_TRUE(fs::is_directory(aFolder));
  // A copy is set aside next to its source, so one made from the folder would show up in this
  // listing.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
  }
}

// Makes every write that grows a file fail, as a full disk does (works as root, unlike chmod).
class DiskFull {
 public:
  // Limits file size to what the log has now, or to 0 when it cannot be measured. Writes inside
  // that size still succeed and growth fails. SIGXFSZ is ignored because its default action kills
  // the process; with it ignored, write returns an error that the store can handle.
  explicit DiskFull(const fs::path& wal) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    const auto size = fs::file_size(wal, ec);
    rlimit full = saved_;
    // Lowers the soft limit alone, as a process without privileges could not raise a lowered hard
    // limit again.
    full.rlim_cur = ec ? 0 : static_cast<rlim_t>(size);
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~DiskFull() {
    // The limit goes back before the signal handler, so there is no moment when a refused write
    // could kill the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

TEST_F(SaveStoreTest, WritesTheDiskRefusesStayInMemoryAndReachTheDiskLater) {
  const fs::path wal = file().string() + "-wal";
  {
    auto store = SaveStore::Open(file());
    // The test moves time by hand, so the retry delay passes without sleeping.
    double now = 0;
    store->SetClock([&] { return now; });
    store->SetInt("a", 1);
    store->SetInt("c", 3);
    LogCapture log;
    {
      DiskFull full(wal);
      // An overwrite, a new key and a delete are all refused, so each kind of change has to be
      // held in memory. The reads below see the held state, and the reopen at the end shows that
      // it reached the file.
      store->SetInt("a", 2);
      store->SetString("b", "held");
      store->DeleteKey("c");
      EXPECT_FALSE(store->Save());
    }
    EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::NotKept);
    EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::None);  // once
    // The disk has room again, but the store does not try again in every frame.
    store->SetInt("e", 5);
    store->Poll();
    EXPECT_FALSE(store->Save());
    // Passes the delay without giving the store a call that could write, so the reads below still
    // see held values and the log still has its one line.
    now += SaveStore::kRetrySeconds;
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_EQ(store->GetString("b"), "held");
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(log.Count("cannot write to"), 1) << "one line per run of failures, not per write";
    EXPECT_EQ(log.entries().at(0).level, LogLevel::Error);

    store->SetInt("d", 4);  // the disk takes writes again: the held changes go along
    EXPECT_TRUE(log.Contains("takes writes again"));
    EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::KeptAgain);
    EXPECT_TRUE(store->Save());
  }
  auto store = Reopen();
  // The new file has to hold the refused changes, the one made while waiting and the one that set
  // off the retry.
  EXPECT_EQ(store->GetInt("e"), 5);
  EXPECT_EQ(store->GetInt("a"), 2);
  EXPECT_EQ(store->GetString("b"), "held");
  EXPECT_FALSE(store->HasKey("c"));
  EXPECT_EQ(store->GetInt("d"), 4);
}

TEST_F(SaveStoreTest, DeleteAllTheDiskRefusedIsRedoneByTheNextSave) {
  const fs::path wal = file().string() + "-wal";
  {
    auto store = SaveStore::Open(file());
    double now = 0;
    store->SetClock([&] { return now; });
    store->SetInt("old", 1);
    LogCapture log;
    {
      DiskFull full(wal);
      // The order of the refused changes matters: the delete must be redone before the new key is
      // written. Dropping it would bring "old" back, and running it last would wipe "new".
      store->DeleteAll();
      store->SetInt("new", 2);
    }
    now += SaveStore::kRetrySeconds;
    // Here Save itself makes the retry once the delay has passed, with no further write needed.
    EXPECT_TRUE(store->Save());
  }
  auto store = Reopen();
  EXPECT_FALSE(store->HasKey("old"));
  EXPECT_EQ(store->GetInt("new"), 2);
}

// ---------------------------------------------------------------------------------------------
// 6. Read-only and full disks, two games on one save, private files

// Every name and byte in a folder, to show that nothing was touched.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    out[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return out;
}

TEST_F(SaveStoreTest, SaveOnAReadOnlyDiskLoadsItsValuesAndIsNeverTouched) {
  // At rest (a clean close folds the log in) and just after a kill (the log holds the last write).
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "after a kill" : "at rest");
    test_support::SmallDisk disk;
    // Needs a disk that can be filled or made read-only; where that cannot be had, the test is
    // skipped with the reason and does not fail.
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const fs::path path = disk.path() / "burrow" / "burrow.db";
    {
      auto store = SaveStore::Open(path);
      store->SetInt("roll", 7);
      store->SetString("name", "老王");
    }
    if (killed) {
      // The store above is closed, then the child writes 9 and is killed. The reopen must
      // therefore read the leftover log as well as the file, and must do so without being able to
      // write to the folder.
      Child child([&](int ack) {
        auto store = SaveStore::Open(path);
        store->SetInt("roll", 9);
        WriteAll(ack, "k", 1);
        BlockForever();
      });
      char ack = 0;
      ASSERT_TRUE(ReadAll(child.ackFd(), &ack, 1));
      ASSERT_TRUE(child.KillAndReap());
    }
    // Taken after the kill and before the disk turns read-only, so it includes any log left
    // behind.
    const auto before = FolderContents(path.parent_path());
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
      LogCapture log;
      auto store = SaveStore::Open(path);
      // Expects the last committed value: 7 from the clean close, or 9 when the child's write is
      // still in the log.
      EXPECT_EQ(store->GetInt("roll"), killed ? 9 : 7);
      EXPECT_EQ(store->GetString("name"), "老王");
      EXPECT_TRUE(store->readOnly());
      EXPECT_FALSE(store->persistent());
      EXPECT_EQ(log.Count("progress is not kept"), 1) << "said once";
      EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::NotKept);
      EXPECT_TRUE(store->Save());  // nothing changed yet
      store->SetInt("roll", 8);
      EXPECT_EQ(store->GetInt("roll"), 8);  // the session goes on in memory
      EXPECT_FALSE(store->Save());
      store->Poll();
      EXPECT_EQ(log.Count("progress is not kept"), 1);
    }
    // Compared after the store has closed, so the close is shown to have left the folder alone
    // too.
    EXPECT_EQ(FolderContents(path.parent_path()), before);
  }
}

TEST_F(SaveStoreTest, FullDiskAtTheStartLoadsWhatItCanAndSavesOnceThereIsRoom) {
  for (const bool hadSave : {true, false}) {
    SCOPED_TRACE(hadSave ? "a save from before" : "no save yet");
    test_support::SmallDisk disk;
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const fs::path path = disk.path() / "burrow.db";
    if (hadSave) {
      auto store = SaveStore::Open(path);
      store->SetInt("roll", 3);
      store->SetInt("lv", 2);
    }
    // The earlier store is closed by now, so the disk is filled around a save at rest, or with no
    // save at all.
    disk.Fill();
    double now = 100;
    std::unique_ptr<SaveStore> store;
    {
      LogCapture log;
      store = SaveStore::Open(path);
      store->SetClock([&] { return now; });
      EXPECT_FALSE(store->persistent());
      // A full disk must not hide an existing save: its values load, and without one the defaults
      // apply.
      EXPECT_EQ(store->GetInt("roll"), hadSave ? 3 : 0);
      EXPECT_EQ(store->GetInt("lv", 1), hadSave ? 2 : 1);
      EXPECT_EQ(log.Count("cannot open"), 1) << "said once";
      EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::NotKept);
      store->SetInt("roll", 4);
      store->SetString("name", "老王");
      // The clock stands still, so sixty polls stand for a second or so of frames in which no new
      // attempt or log line may appear.
      for (int frame = 0; frame < 60; ++frame)
        store->Poll();
      EXPECT_FALSE(store->Save());
      disk.Free();
      now += SaveStore::kRetrySeconds / 2;  // not yet: never a try per frame
      store->Poll();
      EXPECT_FALSE(store->persistent());
      // The clock is now one and a half delays past the first failure, so this poll may reopen the
      // file and write out what was held.
      now += SaveStore::kRetrySeconds;
      store->Poll();
      EXPECT_TRUE(store->persistent());
      EXPECT_TRUE(log.Contains("can be written again"));
      // Counts by level, not by text, so a repeated error in other words would be caught as well.
      EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                              [](const LogEntry& e) { return e.level == LogLevel::Error; }),
                1)
          << "one error line for the whole run of failures";
      EXPECT_EQ(store->TakeNotice(), SaveStore::Notice::KeptAgain);
      EXPECT_TRUE(store->Save());
    }
    store.reset();
    auto reopened = SaveStore::Open(path);
    // The value set while the disk was full replaces the old 3, while "lv", untouched in this
    // session, keeps the 2 of the earlier save or stays at its default.
    EXPECT_EQ(reopened->GetInt("roll"), 4);
    EXPECT_EQ(reopened->GetString("name"), "老王");
    EXPECT_EQ(reopened->GetInt("lv", 1), hadSave ? 2 : 1);
  }
}

TEST_F(SaveStoreTest, SecondGameOnASaveReadsItAndNeverWritesIt) {
  const fs::path path = file();
  // The first game has to be another process, since one that opens its own save twice is not
  // treated as a second game. It blocks with the store open and so keeps its hold.
  Child first([&](int ack) {
    auto store = SaveStore::Open(path);
    store->SetInt("roll", 5);
    WriteAll(ack, "k", 1);
    BlockForever();
  });
  char ack = 0;
  ASSERT_TRUE(ReadAll(first.ackFd(), &ack, 1));
  {
    LogCapture log;
    auto second = SaveStore::Open(path);
    EXPECT_TRUE(second->heldElsewhere());
    EXPECT_TRUE(second->readOnly());
    EXPECT_EQ(second->GetInt("roll"), 5);
    EXPECT_EQ(log.Count("held by another game"), 1);
    // The write stays in this session. The later reopen reads 5 and not 6, which shows that it
    // never reached the file.
    second->SetInt("roll", 6);
    EXPECT_FALSE(second->Save());
  }
  // Killing the child instead of letting it close shows that the hold ends with the process and
  // leaves nothing to clear by hand.
  ASSERT_TRUE(first.KillAndReap());
  // The game that held it is gone: the save is free again, and holds the first game's value.
  auto store = Reopen();
  EXPECT_FALSE(store->heldElsewhere());
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("roll"), 5);
  // A game that opens its own save again is not a second game.
  auto again = Reopen();
  EXPECT_FALSE(again->heldElsewhere());
  again.reset();
  // POSIX record locks belong to a process, and closing any descriptor of the file can drop them.
  // This process cannot see its own lock as a conflict, so another one has to look: it answers "h"
  // for held and "f" for free.
  Child later([&](int ackFd) {
    auto other = SaveStore::Open(path);
    WriteAll(ackFd, other->heldElsewhere() ? "h" : "f", 1);
    BlockForever();
  });
  ASSERT_TRUE(ReadAll(later.ackFd(), &ack, 1));
  EXPECT_EQ(ack, 'h') << "closing the second handle kept the first one's lock";
}

TEST_F(SaveStoreTest, FoldersAndFilesAreThePlayersAlone) {
  // Two folder levels are missing, so the test shows that each one created on the way gets the
  // narrow mode, and not just the last.
  const fs::path top = dir_.path() / "data";
  const fs::path path = top / "burrow" / "burrow.db";
  {
    auto store = SaveStore::Open(path);
    store->SetInt("roll", 1);
    const auto mode = [](const fs::path& p) {
      struct stat st {};
      stat(p.c_str(), &st);
      // Masks off the file type bits, leaving the permissions for owner, group and others.
      return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(top), 0700U);
    EXPECT_EQ(mode(path.parent_path()), 0700U);
    EXPECT_EQ(mode(path), 0600U);
    // Checked while the store is open, because a clean close folds the log in and removes it.
    EXPECT_EQ(mode(path.string() + "-wal"), 0600U);
  }
  // An older save that others could read is narrowed when it is opened.
  chmod(path.c_str(), 0644);
  // The file now has mode 0644; opening it must be enough to bring it back to 0600, with no write
  // needed.
  auto store = SaveStore::Open(path);
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
}

}  // namespace
}  // namespace engine
