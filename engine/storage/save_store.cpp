// SaveStore on SQLite.
//
// Sections:
//   1. Values and the in-memory mirror
//   2. SQLite helpers (handles, statements, errors)
//   3. Checking and opening a file
//   4. Setting a broken file aside
//   5. Writing to disk
//   6. SaveStore
//
// Journal mode: WAL with synchronous=FULL. Each write is one transaction that costs a single
// fsync of the log (DELETE mode would fsync the rollback journal, the database and the folder),
// which matters because the game may write a key every few frames. A killed process leaves
// committed frames in "<file>-wal"; the next open folds them in. A clean close or Save()
// checkpoints, so at rest the save is one file again.
#include "engine/storage/save_store.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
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
  // Another copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db.get(), 2000);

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

}  // namespace

// ---------------------------------------------------------------------------------------------
// 5. Writing to disk

struct SaveStore::Impl {
  std::filesystem::path file;
  bool wantsDisk = false;  // asked for a file; false for OpenInMemory
  bool recovered = false;
  std::filesystem::path asidePath;

  DbHandle db;  // null: values live in memory only
  Stmt begin, commit, rollback, upsert, remove, removeAll;

  Mirror values;
  // Keys the disk may hold differently from memory because a write failed; every later write
  // carries them along until one reaches the disk.
  KeySet pending;
  bool pendingDeleteAll = false;
  bool failing = false;  // an error line is out for the current run of failures

  ~Impl() {
    if (db == nullptr) {
      return;
    }
    if ((!pending.empty() || pendingDeleteAll) && !Flush()) {
      Log::Error("save store: closing " + file.string() + " with " +
                 std::to_string(pending.size()) + " change(s) the disk never took; they are lost");
    }
    // Statements go before the handle so the close can finish (and checkpoint) at once.
    begin.reset();
    commit.reset();
    rollback.reset();
    upsert.reset();
    remove.reset();
    removeAll.reset();
  }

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

  // One transaction that makes the disk match memory for every pending change. On failure
  // `why` says what went wrong (read before the rollback replaces SQLite's message).
  int WriteAll(std::string* why) {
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
    }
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
      if (!failing) {
        Log::Error("save store: cannot write to " + file.string() + ": " + why +
                   "; changes are kept in memory and written when the disk takes them again");
        failing = true;
      }
      return false;
    }
    if (failing) {
      Log::Info("save store: " + file.string() + " takes writes again; " +
                std::to_string(pending.size()) + " held change(s) are saved");
      failing = false;
    }
    pending.clear();
    pendingDeleteAll = false;
    return true;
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
    if (db == nullptr) {
      return false;
    }
    pending.emplace(key);
    return true;
  }

  void Set(std::string_view key, Value value) {
    if (Stage(key, std::move(value))) Flush();
  }

  void Delete(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) {
      return;
    }
    values.erase(it);
    if (db == nullptr) {
      return;
    }
    pending.emplace(key);
    Flush();
  }

  void DeleteAll() {
    values.clear();
    if (db == nullptr) {
      return;
    }
    pending.clear();
    pendingDeleteAll = true;
    Flush();
  }

  template <typename T>
  const T* Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

// ---------------------------------------------------------------------------------------------
// 6. SaveStore

SaveStore::SaveStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SaveStore::~SaveStore() = default;

std::unique_ptr<SaveStore> SaveStore::OpenInMemory() {
  return std::unique_ptr<SaveStore>(new SaveStore(std::make_unique<Impl>()));
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->wantsDisk = true;
  auto inMemory = [&](const std::string& why) {
    Log::Error("save store: cannot use " + file.string() + " (" + why +
               "); the game runs on defaults and this session's progress is not kept");
    return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl)));
  };

  if (file.empty()) {
    return inMemory("no file name given");
  }
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      return inMemory("cannot create its folder: " + ec.message());
    }
  }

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
    opened = TryOpen(file);
  }
  if (opened.status != OpenStatus::Ok) {
    return inMemory(opened.reason);
  }

  impl->values = std::move(opened.values);
  if (opened.skippedRows > 0) {
    Log::Warning("save store: " + file.string() + " has " + std::to_string(opened.skippedRows) +
                 " value(s) of an unexpected shape; they read as defaults");
  }
  if (opened.readOnly) {
    Log::Error("save store: " + file.string() +
               " is read-only; saved values load, but this session's changes are not kept");
    return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl)));
  }
  impl->db = std::move(opened.db);
  if (!impl->PrepareStatements()) {
    const std::string why = ErrorText(impl->db.get(), sqlite3_errcode(impl->db.get()));
    impl->db.reset();
    return inMemory("cannot prepare its statements: " + why);
  }
  return std::unique_ptr<SaveStore>(new SaveStore(std::move(impl)));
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
  if (changed) impl_->Flush();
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
  if (!impl_->Flush()) {
    return false;
  }
  if (impl_->db == nullptr) {
    return true;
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

bool SaveStore::persistent() const {
  return impl_->db != nullptr;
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
