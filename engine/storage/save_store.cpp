// SaveStore on SQLite.
//
// Sections:
//   1. Values and the in-memory mirror
//   2. SQLite helpers (handles, statements, errors)
//   3. Checking and opening a file
//   4. Setting a broken file aside
//   5. Reading a file we may not write; the one-game lock; folders and modes
//   6. Writing to disk
//   7. SaveStore
//
// Journal mode: WAL with synchronous=FULL. Each write is one transaction that costs a single
// fsync of the log (DELETE mode would fsync the rollback journal, the database and the folder),
// which matters because the game may write a key every few frames. A killed process leaves
// committed frames in "<file>-wal"; the next open folds them in. A clean close or Save()
// checkpoints, so at rest the save is one file again.
#include "engine/storage/save_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// 1. Values and the in-memory mirror

// Marks a database as a Burrow save ("BRRW"), so a stray SQLite file is never taken for one.
constexpr std::int32_t kApplicationId = 0x42525257;
constexpr int kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps each value exactly as bound.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value"
    ") WITHOUT ROWID";

enum class Kind : int { Int = 0, Float = 1, String = 2 };

using Value = std::variant<std::int32_t, float, std::string>;

// Floats compare by bits so that -0 over 0 (or one NaN over another) is still written.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) {
    return false;
  }
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// ---------------------------------------------------------------------------------------------
// 2. SQLite helpers

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string ErrorText(sqlite3* db, int rc) {
  const char* msg = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return std::string(msg) + " (code " + std::to_string(rc) + ")";
}

// A file that is not a database, or is damaged, as opposed to one we merely cannot reach
// (permissions, locks, I/O errors), which must never be moved aside.
bool IsBrokenFileCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Stmt Prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* raw = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Stmt(raw);
}

// Runs one statement to completion and resets it for the next use.
int Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  while (rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a query and hands back the first column of every row as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  int rc = SQLITE_OK;
  Stmt stmt = Prepare(db, sql, &rc);
  if (rc != SQLITE_OK) {
    return rc;
  }
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    out->emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t* out) {
  std::vector<std::string> rows;
  const int rc = QueryTexts(db, sql, &rows);
  if (rc == SQLITE_OK) {
    *out = rows.empty() ? 0 : std::stoll(rows.front());
  }
  return rc;
}

// ---------------------------------------------------------------------------------------------
// 3. Checking and opening a file

enum class OpenStatus { Ok, Broken, Unusable };

struct Opened {
  OpenStatus status = OpenStatus::Unusable;
  std::string reason;  // for Broken and Unusable
  DbHandle db;
  Mirror values;
  bool readOnly = false;
  int skippedRows = 0;
};

Opened Fail(OpenStatus status, std::string reason) {
  Opened o;
  o.status = status;
  o.reason = std::move(reason);
  return o;
}

Opened FailFromCode(sqlite3* db, int rc, const char* doing) {
  return Fail(IsBrokenFileCode(rc) ? OpenStatus::Broken : OpenStatus::Unusable,
              std::string(doing) + ": " + ErrorText(db, rc));
}

enum class SchemaState { Fresh, Ours, Foreign };

SchemaState CheckSchema(sqlite3* db, int* rc, std::string* why) {
  std::int64_t appId = 0;
  std::int64_t version = 0;
  std::vector<std::string> objects;
  if ((*rc = QueryInt(db, "PRAGMA application_id", &appId)) != SQLITE_OK) {
    return SchemaState::Foreign;
  }
  if ((*rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) {
    return SchemaState::Foreign;
  }
  *rc = QueryTexts(db,
                   "SELECT type || ' ' || name FROM sqlite_schema"
                   " WHERE name NOT LIKE 'sqlite_autoindex_%' ORDER BY 1",
                   &objects);
  if (*rc != SQLITE_OK) {
    return SchemaState::Foreign;
  }

  if (appId == 0 && version == 0 && objects.empty()) {
    return SchemaState::Fresh;
  }
  if (appId != kApplicationId) {
    *why = "it is a database of another program (application id " + std::to_string(appId) + ")";
    return SchemaState::Foreign;
  }
  if (version != kSchemaVersion) {
    *why = "it has save format " + std::to_string(version) + ", this build reads format " +
           std::to_string(kSchemaVersion);
    return SchemaState::Foreign;
  }
  std::vector<std::string> columns;
  if ((*rc = QueryTexts(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
                        &columns)) != SQLITE_OK) {
    return SchemaState::Foreign;
  }
  if (objects != std::vector<std::string>{"table prefs"} ||
      columns != std::vector<std::string>{"key", "kind", "value"}) {
    *why = "its tables are not the ones a save holds";
    return SchemaState::Foreign;
  }
  return SchemaState::Ours;
}

// Reads every row into the mirror. Rows whose value does not fit their kind (someone edited the
// file by hand) are skipped rather than failing the whole save.
int LoadValues(sqlite3* db, Mirror* values, int* skipped) {
  int rc = SQLITE_OK;
  Stmt stmt = Prepare(db, "SELECT key, kind, value FROM prefs", &rc);
  if (rc != SQLITE_OK) {
    return rc;
  }
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText != nullptr ? keyText : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const int type = sqlite3_column_type(s, 2);
    const std::int64_t kind = sqlite3_column_int64(s, 1);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
      const std::int64_t v = sqlite3_column_int64(s, 2);
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()) {
        (*values)[std::move(key)] = static_cast<std::int32_t>(v);
        continue;
      }
    } else if (kind == static_cast<int>(Kind::Float) &&
               (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
      // SQLite stores NaN as NULL.
      (*values)[std::move(key)] = type == SQLITE_NULL
                                      ? std::numeric_limits<float>::quiet_NaN()
                                      : static_cast<float>(sqlite3_column_double(s, 2));
      continue;
    } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      (*values)[std::move(key)] = std::string(text != nullptr ? text : "",
                                              static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
      continue;
    }
    ++*skipped;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens `file`, checks it, and loads it. Nothing is written to a file that fails a check, so a
// broken file is set aside with the bytes it had.
Opened TryOpen(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int openRc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (openRc != SQLITE_OK) {
    return FailFromCode(db.get(), openRc, "cannot open the file");
  }
  sqlite3_extended_result_codes(db.get(), 1);
  // Closing a WAL database checkpoints it; a file that turns out broken must keep its bytes.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The one-game lock keeps other copies of the game out; anything else that holds the file
  // (a tool) is waited for briefly here, at the start, and never during play (see below).
  sqlite3_busy_timeout(db.get(), 200);

  std::vector<std::string> problems;
  int rc = QueryTexts(db.get(), "PRAGMA integrity_check", &problems);
  if (rc != SQLITE_OK) {
    return FailFromCode(db.get(), rc, "cannot read it as a database");
  }
  if (problems != std::vector<std::string>{"ok"}) {
    return Fail(OpenStatus::Broken,
                "it failed its integrity check: " + (problems.empty() ? "?" : problems.front()));
  }

  std::string why;
  const SchemaState schema = CheckSchema(db.get(), &rc, &why);
  if (rc != SQLITE_OK) {
    return FailFromCode(db.get(), rc, "cannot read its tables");
  }
  if (schema == SchemaState::Foreign) {
    return Fail(OpenStatus::Broken, why);
  }

  Opened o;
  o.readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
  if (schema == SchemaState::Fresh && o.readOnly) {
    return Fail(OpenStatus::Unusable, "the file is read-only and holds no save yet");
  }
  if (!o.readOnly) {
    std::vector<std::string> mode;
    rc = QueryTexts(db.get(), "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) {
      return FailFromCode(db.get(), rc, "cannot set its journal mode");
    }
    if (mode != std::vector<std::string>{"wal"}) {
      // Some file systems cannot share memory between processes; the rollback journal is just
      // as safe, only slower.
      Log::Warning("save store: " + file.string() + " keeps a rollback journal (" +
                   (mode.empty() ? "?" : mode.front()) + ") instead of a write-ahead log");
    }
    if ((rc = Exec(db.get(), "PRAGMA synchronous=FULL")) != SQLITE_OK) {
      return FailFromCode(db.get(), rc, "cannot set synchronous writes");
    }
  }
  if (schema == SchemaState::Fresh) {
    const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                               ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                               ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                               ";COMMIT;";
    if ((rc = Exec(db.get(), create.c_str())) != SQLITE_OK) {
      return FailFromCode(db.get(), rc, "cannot create the save tables");
    }
  }
  if ((rc = LoadValues(db.get(), &o.values, &o.skippedRows)) != SQLITE_OK) {
    return FailFromCode(db.get(), rc, "cannot read the saved values");
  }
  // The file checks out: let a clean close fold the log back into it.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // From here on writes happen in frames: a busy file fails at once and the write is held.
  sqlite3_busy_timeout(db.get(), 0);
  o.status = OpenStatus::Ok;
  o.db = std::move(db);
  return o;
}

// ---------------------------------------------------------------------------------------------
// 4. Setting a broken file aside

// SQLite's companions of a database file; they belong to it and move with it, or a fresh
// database at the old path would replay an old log.
constexpr const char* kSidecars[] = {"-wal", "-journal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

bool NameTaken(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) {
    return true;
  }
  for (const char* sidecar : kSidecars) {
    if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(p, sidecar), ec))) {
      return true;
    }
  }
  return false;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path base = WithSuffix(file, std::string(".broken-") + stamp);
  std::filesystem::path candidate = base;
  for (int n = 2; NameTaken(candidate); ++n) {
    candidate = WithSuffix(base, "-" + std::to_string(n));
  }
  return candidate;
}

// Moves `file` and its companions to a free "<name>.broken-<stamp>" name. On failure nothing is
// left half-moved (as far as the file system lets us undo).
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                              std::string* error) {
  const std::filesystem::path aside = AsideName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    *error = ec.message();
    return std::nullopt;
  }
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved{{file, aside}};
  for (const char* sidecar : kSidecars) {
    const std::filesystem::path from = WithSuffix(file, sidecar);
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) {
      continue;
    }
    const std::filesystem::path to = WithSuffix(aside, sidecar);
    std::filesystem::rename(from, to, ec);
    if (ec) {
      *error = "cannot move " + from.string() + ": " + ec.message();
      for (const auto& [original, now] : moved) {
        std::filesystem::rename(now, original, ec);
      }
      return std::nullopt;
    }
    moved.emplace_back(from, to);
  }
  return aside;
}

void Shout(const std::string& message) {
  Log::Error(message);
  // Also straight to the terminal: this can happen before any log sink is attached.
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------------
// 5. Reading a file we may not write; the one-game lock; folders and modes

bool Writable(const std::filesystem::path& p) {
  return access(p.c_str(), W_OK) == 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// An SQLite URI for `file`, with the characters a URI gives meaning to escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string out = "file:";
  for (const unsigned char c : file.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "?" + query;
}

// Loads the values of `file` without writing a byte anywhere. Without a write-ahead log next to
// it (a save at rest) the file is read as immutable: no lock, no shared-memory file. With one
// (a kill, or another game writing) the log is read too, which needs its shared-memory file;
// when that cannot be had, the file alone is read and the latest changes are missed.
Opened TryOpenReadOnly(const std::filesystem::path& file, bool othersWrite) {
  const auto attempt = [&](bool immutable) {
    sqlite3* raw = nullptr;
    const std::string uri = FileUri(file, immutable ? "immutable=1" : "mode=ro");
    const int openRc =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbHandle db(raw);
    if (openRc != SQLITE_OK) {
      return Fail(OpenStatus::Unusable,
                  "cannot open the file to read it: " + ErrorText(db.get(), openRc));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 200);
    std::vector<std::string> problems;
    int rc = QueryTexts(db.get(), "PRAGMA integrity_check", &problems);
    if (rc != SQLITE_OK) return FailFromCode(db.get(), rc, "cannot read it as a database");
    if (problems != std::vector<std::string>{"ok"}) {
      return Fail(OpenStatus::Broken, "it failed its integrity check");
    }
    std::string why;
    const SchemaState schema = CheckSchema(db.get(), &rc, &why);
    if (rc != SQLITE_OK) return FailFromCode(db.get(), rc, "cannot read its tables");
    if (schema == SchemaState::Foreign) return Fail(OpenStatus::Broken, why);
    Opened o;
    o.readOnly = true;
    if (schema == SchemaState::Ours &&
        (rc = LoadValues(db.get(), &o.values, &o.skippedRows)) != SQLITE_OK) {
      return FailFromCode(db.get(), rc, "cannot read the saved values");
    }
    o.status = OpenStatus::Ok;
    return o;
  };
  std::error_code ec;
  const std::filesystem::path wal = file.string() + "-wal";
  const bool log = std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0;
  if (othersWrite || log) {
    Opened o = attempt(false);
    if (o.status == OpenStatus::Ok || othersWrite) return o;
    Log::Warning("save store: the write-ahead log of " + file.string() +
                 " cannot be read here; its latest changes are missed");
  }
  return attempt(true);
}

// The one-game lock: a POSIX lock on "<file>.lock". POSIX locks belong to the process, which
// is what we want (a game that reopens its own save is not a second game), but closing any
// descriptor of the file drops them, so each lock file is opened once per process and counted.
class LockTable {
 public:
  enum class Result { Taken, HeldElsewhere, Failed };

  static Result Acquire(const std::filesystem::path& lockFile, std::string* why) {
    LockTable& t = Get();
    std::lock_guard guard(t.mutex_);
    const std::string key = Key(lockFile);
    if (auto it = t.held_.find(key); it != t.held_.end()) {
      if (it->second.pid == getpid()) {
        ++it->second.count;
        return Result::Taken;
      }
      close(it->second.fd);  // a forked child: the table came along, the lock did not
      t.held_.erase(it);
    }
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      *why = std::string("cannot make its lock file: ") + std::strerror(errno);
      return Result::Failed;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) != 0) {
      const int err = errno;
      close(fd);
      if (err == EACCES || err == EAGAIN) return Result::HeldElsewhere;
      *why = std::string("cannot lock it: ") + std::strerror(err);
      return Result::Failed;
    }
    t.held_[key] = {fd, 1, getpid()};
    return Result::Taken;
  }

  static void Release(const std::filesystem::path& lockFile) {
    LockTable& t = Get();
    std::lock_guard guard(t.mutex_);
    const auto it = t.held_.find(Key(lockFile));
    if (it == t.held_.end() || --it->second.count > 0) return;
    close(it->second.fd);
    t.held_.erase(it);
  }

 private:
  struct Held {
    int fd = -1;
    int count = 0;
    pid_t pid = 0;
  };
  static LockTable& Get() {
    static LockTable table;
    return table;
  }
  static std::string Key(const std::filesystem::path& p) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
  }
  std::mutex mutex_;
  std::map<std::string, Held> held_;
};

// Creates the missing folders of `folder`, each 0700.
void CreateFolders(const std::filesystem::path& folder, std::error_code* ec) {
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, *ec);
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  ec->clear();
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      *ec = std::error_code(errno, std::generic_category());
      return;
    }
  }
  if (!std::filesystem::is_directory(folder, *ec) && !*ec) {
    *ec = std::make_error_code(std::errc::not_a_directory);
  }
}

// The save and its companions are the player's alone: a new file is made 0600 (SQLite gives
// its log files the mode of the database), an older file readable by others is narrowed.
void MakePrivate(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string p = file.string() + suffix;
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
      chmod(p.c_str(), st.st_mode & 0700);
    }
  }
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ValueText(const Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
    return text;
  }
  return std::get<std::string>(v);
}

char KindLetter(const Value& v) {
  return std::holds_alternative<std::int32_t>(v) ? 'i'
         : std::holds_alternative<float>(v)      ? 'f'
                                                 : 's';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 6. Writing to disk

struct SaveStore::Impl {
  std::filesystem::path file;
  bool wantsDisk = false;  // asked for a file; false for OpenInMemory
  bool recovered = false;
  std::filesystem::path asidePath;

  DbHandle db;  // null: values live in memory only
  Stmt begin, commit, rollback, upsert, remove, removeAll;

  Mirror values;
  // Keys the disk may hold differently from memory because a write failed (or the file could
  // not be opened yet); every later write carries them along until one reaches the disk.
  KeySet pending;
  bool pendingDeleteAll = false;
  bool failing = false;  // an error line is out for the current run of failures

  bool lockTaken = false;
  bool readOnly = false;         // loaded from a file we never write
  bool held = false;             // ... because another game holds it
  bool changedInMemory = false;  // read-only: the session changed something
  bool reopening = false;        // the file could not be opened; Poll keeps trying
  std::function<double()> clock = SteadySeconds;
  double nextTry = 0;  // no retry before this time
  WriteListener listener;
  Notice notice = Notice::None;

  ~Impl() {
    if (reopening && (!pending.empty() || pendingDeleteAll)) Reopen();  // a last try
    if (db != nullptr) {
      if ((!pending.empty() || pendingDeleteAll) && !Flush()) {
        Log::Error("save store: closing " + file.string() + " with " +
                   std::to_string(pending.size()) +
                   " change(s) the disk never took; they are lost");
      }
    } else if (reopening && !pending.empty()) {
      Log::Error("save store: closing with " + std::to_string(pending.size()) + " change(s) that " +
                 file.string() + " never took; they are lost");
    }
    // Statements go before the handle so the close can finish (and checkpoint) at once; the
    // lock goes last, once the file is closed.
    begin.reset();
    commit.reset();
    rollback.reset();
    upsert.reset();
    remove.reset();
    removeAll.reset();
    db.reset();
    if (lockTaken) LockTable::Release(LockFile());
  }

  std::filesystem::path LockFile() const { return file.string() + ".lock"; }
  double Now() const { return clock(); }
  bool TracksChanges() const { return db != nullptr || reopening; }

  bool PrepareStatements() {
    int rc = SQLITE_OK;
    sqlite3* d = db.get();
    begin = Prepare(d, "BEGIN IMMEDIATE", &rc);
    if (rc == SQLITE_OK) {
      commit = Prepare(d, "COMMIT", &rc);
    }
    if (rc == SQLITE_OK) {
      rollback = Prepare(d, "ROLLBACK", &rc);
    }
    if (rc == SQLITE_OK) {
      upsert =
          Prepare(d, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &rc);
    }
    if (rc == SQLITE_OK) {
      remove = Prepare(d, "DELETE FROM prefs WHERE key = ?1", &rc);
    }
    if (rc == SQLITE_OK) {
      removeAll = Prepare(d, "DELETE FROM prefs", &rc);
    }
    return rc == SQLITE_OK;
  }

  // Makes the disk row for `key` match memory.
  int WriteRow(const std::string& key) {
    const auto it = values.find(key);
    sqlite3_stmt* s = it == values.end() ? remove.get() : upsert.get();
    int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK && it != values.end()) {
      const Value& v = it->second;
      if (const auto* i = std::get_if<std::int32_t>(&v)) {
        rc = sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
        if (rc == SQLITE_OK) {
          rc = sqlite3_bind_int(s, 3, *i);
        }
      } else if (const auto* f = std::get_if<float>(&v)) {
        rc = sqlite3_bind_int(s, 2, static_cast<int>(Kind::Float));
        if (rc == SQLITE_OK) {
          rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
        }
      } else {
        const std::string& text = std::get<std::string>(v);
        rc = sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
        if (rc == SQLITE_OK) {
          rc = sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      }
    }
    if (rc != SQLITE_OK) {
      sqlite3_clear_bindings(s);
      return rc;
    }
    return Run(s);
  }

  // Tells the listener what a transaction carries (a delete-all is the key "" of kind '-').
  void Report(bool committed) {
    if (!listener) return;
    const auto one = [&](const std::string& key) {
      const auto it = values.find(key);
      if (it == values.end()) {
        listener(committed, '-', key, "");
      } else {
        listener(committed, KindLetter(it->second), key, ValueText(it->second));
      }
    };
    if (pendingDeleteAll) {
      listener(committed, '-', "", "");
      for (const auto& [key, value] : values)
        one(key);
    } else {
      for (const std::string& key : pending)
        one(key);
    }
  }

  // One transaction that makes the disk match memory for every pending change. On failure
  // `why` says what went wrong (read before the rollback replaces SQLite's message).
  int WriteAll(std::string* why) {
    Report(false);
    int rc = Run(begin.get());
    if (rc == SQLITE_OK && pendingDeleteAll) {
      // Memory is the truth: clear the table and put back what was written since.
      rc = Run(removeAll.get());
      for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
        rc = WriteRow(it->first);
      }
    } else {
      for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
        rc = WriteRow(*it);
      }
    }
    if (rc == SQLITE_OK) {
      rc = Run(commit.get());
    }
    if (rc != SQLITE_OK) {
      *why = ErrorText(db.get(), rc);
      if (sqlite3_get_autocommit(db.get()) == 0) {
        Run(rollback.get());
      }
      return rc;
    }
    Report(true);
    return rc;
  }

  // Puts every pending change on disk. True when the disk matches memory.
  bool Flush() {
    if (db == nullptr) {
      return !wantsDisk;
    }
    if (pending.empty() && !pendingDeleteAll) {
      return true;
    }
    std::string why;
    if (WriteAll(&why) != SQLITE_OK) {
      nextTry = Now() + kRetrySeconds;
      if (!failing) {
        Log::Error("save store: cannot write to " + file.string() + ": " + why +
                   "; changes are kept in memory and written when the disk takes them again");
        notice = Notice::NotKept;
        failing = true;
      }
      return false;
    }
    if (failing) {
      Log::Info("save store: " + file.string() + " takes writes again; " +
                std::to_string(pending.size()) + " held change(s) are saved");
      notice = Notice::KeptAgain;
      failing = false;
    }
    pending.clear();
    pendingDeleteAll = false;
    return true;
  }

  // A write, a Save or a Poll: the disk is tried again only once the retry time has come.
  bool FlushWhenDue() {
    if (db == nullptr) {
      if (!reopening || Now() < nextTry) return false;
      return Reopen();
    }
    if (failing && Now() < nextTry) return false;
    return Flush();
  }

  // Tries again to open the file that could not be opened at the start. Once it opens, the disk
  // keeps the values this session never touched (they may be newer than what could be read),
  // and gets every value of memory it does not hold yet.
  bool Reopen() {
    nextTry = Now() + kRetrySeconds;
    std::string why;
    if (!lockTaken) {
      if (LockTable::Acquire(LockFile(), &why) != LockTable::Result::Taken) return false;
      lockTaken = true;
    }
    MakePrivate(file);
    Opened opened = TryOpen(file);
    if (opened.status != OpenStatus::Ok) return false;
    db = std::move(opened.db);
    if (!PrepareStatements()) {
      db.reset();
      return false;
    }
    reopening = false;
    if (!pendingDeleteAll) {
      for (auto& [key, value] : opened.values) {
        if (!pending.contains(key)) values.insert_or_assign(key, std::move(value));
      }
      for (const auto& [key, value] : values) {
        const auto it = opened.values.find(key);
        if (it == opened.values.end() || !SameValue(it->second, value)) pending.insert(key);
      }
    }
    const std::size_t count = pendingDeleteAll ? values.size() : pending.size();
    failing = true;  // so that Flush says, once, that the disk takes writes again
    const bool saved = Flush();
    if (saved) {
      Log::Info("save store: " + file.string() + " can be written again; " + std::to_string(count) +
                " value(s) of this session are saved");
    }
    return saved;
  }

  // Puts a value in memory and marks it for the disk; false when nothing changed.
  bool Stage(std::string_view key, Value value) {
    const auto it = values.find(key);
    if (it != values.end()) {
      // The game sets some keys every frame; an unchanged value that is on disk costs nothing.
      if (SameValue(it->second, value) && !pendingDeleteAll && !pending.contains(key)) {
        return false;
      }
      it->second = std::move(value);
    } else {
      values.emplace(std::string(key), std::move(value));
    }
    changedInMemory = true;
    if (!TracksChanges()) {
      return false;
    }
    pending.emplace(key);
    return true;
  }

  void Set(std::string_view key, Value value) {
    if (Stage(key, std::move(value))) FlushWhenDue();
  }

  void Delete(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) {
      return;
    }
    values.erase(it);
    changedInMemory = true;
    if (!TracksChanges()) {
      return;
    }
    pending.emplace(key);
    FlushWhenDue();
  }

  void DeleteAll() {
    changedInMemory = changedInMemory || !values.empty();
    values.clear();
    if (!TracksChanges()) {
      return;
    }
    pending.clear();
    pendingDeleteAll = true;
    FlushWhenDue();
  }

  template <typename T>
  const T* Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

// ---------------------------------------------------------------------------------------------
// 7. SaveStore

SaveStore::SaveStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveStore::~SaveStore() = default;

std::unique_ptr<SaveStore> SaveStore::OpenInMemory() {
  return std::unique_ptr<SaveStore>(new SaveStore(std::make_unique<Impl>()));
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->wantsDisk = true;
  auto make = [&] { return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl))); };
  auto inMemory = [&](const std::string& why) {
    Log::Error("save store: cannot use " + file.string() + " (" + why +
               "); the game runs on defaults and this session's progress is not kept");
    impl->notice = Notice::NotKept;
    return make();
  };
  // Loads what can be read and never writes: the file, a read-only place, or another game's.
  auto readOnly = [&](const std::string& why, bool othersWrite) {
    Opened opened = TryOpenReadOnly(file, othersWrite);
    impl->readOnly = true;
    impl->notice = Notice::NotKept;
    if (opened.status != OpenStatus::Ok) {
      return inMemory(why + ", and its values cannot be read: " + opened.reason);
    }
    impl->values = std::move(opened.values);
    Log::Error("save store: " + file.string() + " " + why +
               "; saved values load, but this session's progress is not kept");
    return make();
  };
  // The file cannot be opened now (a full disk, say): load what can be read, keep the session
  // in memory, and let Poll try again.
  auto retryLater = [&](const std::string& why) {
    Opened opened = TryOpenReadOnly(file, false);
    const bool loaded = opened.status == OpenStatus::Ok;
    if (loaded) impl->values = std::move(opened.values);
    impl->reopening = true;
    impl->nextTry = impl->Now() + kRetrySeconds;
    impl->notice = Notice::NotKept;
    Log::Error("save store: cannot open " + file.string() + " to write it (" + why + "); " +
               (loaded ? "saved values load; " : "the game starts on defaults; ") +
               "progress is kept in memory and saved once the file opens (tried every " +
               std::to_string(static_cast<int>(kRetrySeconds)) + " s)");
    return make();
  };

  if (file.empty()) {
    return inMemory("no file name given");
  }
  const std::filesystem::path folder = FolderOf(file);
  std::error_code ec;
  CreateFolders(folder, &ec);
  if (ec) {
    if (ec == std::errc::read_only_file_system || ec == std::errc::permission_denied) {
      return inMemory("cannot create its folder: " + ec.message());
    }
    if (ec == std::errc::no_space_on_device) return retryLater("cannot create its folder");
    return inMemory("cannot create its folder: " + ec.message());
  }
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  if (!Writable(folder) || (exists && !Writable(file))) {
    return readOnly(exists ? "can only be read" : "is in a folder that can only be read", false);
  }
  std::string lockWhy;
  switch (LockTable::Acquire(impl->LockFile(), &lockWhy)) {
    case LockTable::Result::Taken:
      impl->lockTaken = true;
      break;
    case LockTable::Result::HeldElsewhere:
      impl->held = true;
      return readOnly("is held by another game", true);
    case LockTable::Result::Failed:
      return retryLater(lockWhy);
  }
  MakePrivate(file);

  Opened opened = TryOpen(file);
  if (opened.status == OpenStatus::Broken) {
    std::string error;
    const std::optional<std::filesystem::path> aside = SetAside(file, &error);
    if (!aside) {
      return inMemory(opened.reason + ", and it could not be moved aside (" + error +
                      "), so it is left as it was");
    }
    Shout("save store: " + file.string() + " could not be used as a save (" + opened.reason +
          "); moved it to " + aside->string() + " and started a fresh save on defaults");
    impl->recovered = true;
    impl->asidePath = *aside;
    MakePrivate(file);
    opened = TryOpen(file);
  }
  if (opened.status != OpenStatus::Ok) {
    // A file we merely cannot open now is never moved aside; its values load if they can.
    return retryLater(opened.reason);
  }

  impl->values = std::move(opened.values);
  if (opened.skippedRows > 0) {
    Log::Warning("save store: " + file.string() + " has " + std::to_string(opened.skippedRows) +
                 " value(s) of an unexpected shape; they read as defaults");
  }
  if (opened.readOnly) {
    impl->readOnly = true;
    impl->notice = Notice::NotKept;
    Log::Error("save store: " + file.string() +
               " is read-only; saved values load, but this session's progress is not kept");
    return make();
  }
  impl->db = std::move(opened.db);
  if (!impl->PrepareStatements()) {
    const std::string why = ErrorText(impl->db.get(), sqlite3_errcode(impl->db.get()));
    impl->db.reset();
    return retryLater("cannot prepare its statements: " + why);
  }
  return make();
}

bool SaveStore::HasKey(std::string_view key) const {
  return impl_->values.contains(key);
}

void SaveStore::SetInt(std::string_view key, std::int32_t value) {
  impl_->Set(key, value);
}

std::int32_t SaveStore::GetInt(std::string_view key, std::int32_t def) const {
  const std::int32_t* v = impl_->Find<std::int32_t>(key);
  return v != nullptr ? *v : def;
}

void SaveStore::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
  // Every changed key goes into the same transaction: all of them reach the disk or none.
  bool changed = false;
  for (const auto& [key, value] : values)
    changed = impl_->Stage(key, value) || changed;
  if (changed) impl_->FlushWhenDue();
}

void SaveStore::SetFloat(std::string_view key, float value) {
  impl_->Set(key, value);
}

float SaveStore::GetFloat(std::string_view key, float def) const {
  const float* v = impl_->Find<float>(key);
  return v != nullptr ? *v : def;
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
  impl_->Set(key, std::string(value));
}

std::string SaveStore::GetString(std::string_view key, const std::string& def) const {
  const std::string* v = impl_->Find<std::string>(key);
  return v != nullptr ? *v : def;
}

void SaveStore::DeleteKey(std::string_view key) {
  impl_->Delete(key);
}

void SaveStore::DeleteAll() {
  impl_->DeleteAll();
}

bool SaveStore::Save() {
  if (impl_->readOnly) {
    return !impl_->changedInMemory;
  }
  if (impl_->db == nullptr && !impl_->reopening) {
    return !impl_->wantsDisk;
  }
  if (!impl_->pending.empty() || impl_->pendingDeleteAll || impl_->db == nullptr) {
    if (!impl_->FlushWhenDue()) return false;
  }
  // Folding the log into the file is tidiness, not safety: the log already holds every write.
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                           nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    Log::Warning("save store: cannot fold the write-ahead log of " + impl_->file.string() +
                 " into it: " + ErrorText(impl_->db.get(), rc));
  }
  return true;
}

void SaveStore::Poll() {
  if (impl_->reopening || (impl_->db != nullptr && impl_->failing)) impl_->FlushWhenDue();
}

void SaveStore::SetClock(std::function<double()> clock) {
  impl_->clock = clock ? std::move(clock) : SteadySeconds;
  // A retry already due counts from the new clock's now.
  if (impl_->reopening || impl_->failing) impl_->nextTry = impl_->Now() + kRetrySeconds;
}

void SaveStore::SetWriteListener(WriteListener listener) {
  impl_->listener = std::move(listener);
}

bool SaveStore::persistent() const {
  return impl_->db != nullptr;
}
bool SaveStore::readOnly() const {
  return impl_->readOnly;
}
bool SaveStore::heldElsewhere() const {
  return impl_->held;
}
SaveStore::Notice SaveStore::TakeNotice() {
  return std::exchange(impl_->notice, Notice::None);
}
const std::filesystem::path& SaveStore::file() const {
  return impl_->file;
}
bool SaveStore::recovered() const {
  return impl_->recovered;
}
std::filesystem::path SaveStore::setAsidePath() const {
  return impl_->asidePath;
}

}  // namespace engine
