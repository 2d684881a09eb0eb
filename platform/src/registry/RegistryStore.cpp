#include "RegistryStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <unordered_map>

#include "RegistryFailure.h"
#include "RegistryLocation.h"

namespace platform::registry {
namespace {

// Two processes of the same user (the host and a batch run, say) write the same file;
// the one that finds it locked waits instead of failing.
constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  written INTEGER NOT NULL DEFAULT 0,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS key_values(
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(key, folded)) WITHOUT ROWID;
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, NULL, 'HKEY_CURRENT_USER', '');
PRAGMA user_version = 1;
)sql";

// The process's one connection. Never destroyed, so that a key closed by some other
// static object's destructor at exit still finds it.
struct Database {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  pid_t owner = 0;
  std::uint64_t generation = 0;
  bool hasTables = false;
  // Statements of this connection, prepared once and reset after each use; a
  // statement in use is taken out, so a nested use of the same SQL prepares another.
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle;
};

Database& TheDatabase() {
  static Database* const database = new Database;
  return *database;
}

void Execute(sqlite3* db, const char* sql) {
  const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) throw Failure{CodeOfSqlite(db, result)};
}

void Detach(Database& d) {
  // A connection inherited through fork belongs to the parent; closing it here would
  // disturb the parent's locks, so the child only forgets it.
  if (d.db && d.owner == getpid()) {
    for (auto& [sql, statements] : d.idle) {
      for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    }
    sqlite3_close_v2(d.db);
  }
  d.idle.clear();
  d.db = nullptr;
  d.hasTables = false;
}

// The registry is a few pages. SQLite's reserves for each connection (a page cache of
// twenty pages at once and 48 KB of small-allocation slots) are written through in full
// when the connection opens, which costs a start more page faults than the registry
// itself needs; without them SQLite allocates as it goes. Only possible before SQLite
// starts: if something else in the process started it first, its settings stay.
void ConfigureSqlite() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    return true;
  }();
  (void)configured;
}

// Makes `d` match the file that the environment names now. Tests and batch runs point
// LIMNER_REGISTRY elsewhere between calls, and a file removed and made anew under the
// same name is another database, so the file's identity is checked too.
void Attach(Database& d, Access access) {
  const std::string path = RegistryPath();
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (d.db) {
    if (path == d.path && exists && info.st_dev == d.device && info.st_ino == d.inode &&
        d.owner == getpid()) {
      return;
    }
    Detach(d);
  }
  d.path = path;
  if (!exists) {
    if (access == Access::kRead) return;
    PrepareDatabaseFile(path);
    if (stat(path.c_str(), &info) != 0) throw Failure{ERROR_REGISTRY_IO_FAILED};
  }
  ConfigureSqlite();
  sqlite3* db = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (result != SQLITE_OK) {
    const LONG code = CodeOfSqlite(db, result);
    sqlite3_close_v2(db);
    throw Failure{code};
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  d.db = db;
  d.device = info.st_dev;
  d.inode = info.st_ino;
  d.owner = getpid();
  ++d.generation;
}

// Runs a statement whose failure can only be let go (undoing a transaction given up),
// prepared once like the others. No failure is noted: the reason of the failure that led
// here stays the one reported.
void RunQuietly(sqlite3* db, const char* sql) noexcept {
  Database& d = TheDatabase();
  if (db == d.db) {
    try {
      std::vector<sqlite3_stmt*>& statements = d.idle[sql];
      statements.reserve(statements.size() + 1);
      sqlite3_stmt* statement = nullptr;
      if (!statements.empty()) {
        statement = statements.back();
        statements.pop_back();
      } else if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
      }
      while (sqlite3_step(statement) == SQLITE_ROW) {
      }
      sqlite3_reset(statement);
      statements.push_back(statement);
      return;
    } catch (...) {
      // No memory for the table of statements: parsed once more instead.
    }
  }
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool HasTables(sqlite3* db) {
  Statement query(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'keys'");
  return query.Step() && query.Integer(0) > 0;
}

}  // namespace

LONG CodeOfSqlite(sqlite3* db, int result) {
  NoteFailure(db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
  switch (result & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
      const int error = db ? sqlite3_system_errno(db) : 0;
      return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED
                                                                 : ERROR_REGISTRY_IO_FAILED;
    }
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  Database& d = TheDatabase();
  if (db == d.db) {
    auto found = d.idle.find(sql);
    if (found != d.idle.end() && !found->second.empty()) {
      statement_ = found->second.back();
      found->second.pop_back();
      sql_ = &found->first;
      return;
    }
  }
  const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_finalize(statement_);
    throw Failure{CodeOfSqlite(db, result)};
  }
  if (db == d.db) sql_ = &d.idle.try_emplace(sql).first->first;
}

Statement::~Statement() {
  Database& d = TheDatabase();
  if (sql_ != nullptr && db_ == d.db) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    d.idle[*sql_].push_back(statement_);
    return;
  }
  sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  const int result = sqlite3_bind_int64(statement_, index, value);
  if (result != SQLITE_OK) throw Failure{CodeOfSqlite(db_, result)};
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // An empty view may have no storage, and a null pointer would bind NULL.
  const char* data = text.empty() ? "" : text.data();
  const int result =
      sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (result != SQLITE_OK) throw Failure{CodeOfSqlite(db_, result)};
  return *this;
}

Statement& Statement::BindBlob(int index, const std::vector<BYTE>& bytes) {
  const int result = bytes.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                                   : sqlite3_bind_blob64(statement_, index, bytes.data(),
                                                         bytes.size(), SQLITE_TRANSIENT);
  if (result != SQLITE_OK) throw Failure{CodeOfSqlite(db_, result)};
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  throw Failure{CodeOfSqlite(db_, result)};
}

void Statement::Run() {
  while (Step()) {
  }
}

std::int64_t Statement::Integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

std::vector<BYTE> Statement::Blob(int column) const {
  const auto* data = static_cast<const BYTE*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

namespace {

// The transaction of the atomic update or look running on this thread, if any.
thread_local Transaction* currentUpdate = nullptr;

}  // namespace

Transaction::Transaction(Access access) : access_(access) {
  Database& d = TheDatabase();
  if (currentUpdate) {
    // The update holds the lock and the database; a call inside it is a savepoint, so
    // a call that fails undoes its own part only.
    joined_ = true;
    generation_ = currentUpdate->generation_;
    db_ = currentUpdate->db_;
    if (currentUpdate->access_ == Access::kRead) {
      // A look holds a lock that only reads; a write would have to upgrade it, which
      // can fail under a concurrent writer, and a look promises to change nothing.
      if (access == Access::kWrite) throw Failure{ERROR_ACCESS_DENIED};
      look_ = currentUpdate;
      return;
    }
    if (!db_) return;
    Statement(db_, "SAVEPOINT registry_call").Run();
    active_ = true;
    return;
  }
  lock_ = std::unique_lock<std::mutex>(d.mutex);
  Attach(d, access);
  generation_ = d.generation;
  if (!d.db) return;
  // A write takes the lock at once: upgrading a read lock later can fail under a
  // concurrent writer where waiting cannot help.
  Statement(d.db, access == Access::kWrite ? "BEGIN IMMEDIATE" : "BEGIN").Run();
  active_ = true;
  try {
    if (!d.hasTables) {
      d.hasTables = HasTables(d.db);
      if (!d.hasTables && access == Access::kWrite) {
        Execute(d.db, kSchema);
        createdTables_ = true;
      }
    }
  } catch (...) {
    RunQuietly(d.db, "ROLLBACK");
    throw;
  }
  if (d.hasTables || createdTables_) db_ = d.db;
}

Transaction::~Transaction() {
  if (!active_) return;
  if (joined_) {
    RunQuietly(db_, "ROLLBACK TO registry_call");
    RunQuietly(db_, "RELEASE registry_call");
  } else {
    RunQuietly(TheDatabase().db, "ROLLBACK");
  }
}

bool Transaction::KnownToExist(std::int64_t key) const {
  return look_ != nullptr && look_->existing_ == key;
}

void Transaction::NoteExists(std::int64_t key) const {
  if (look_ != nullptr) look_->existing_ = key;
}

void Transaction::Commit() {
  if (!active_) return;
  Statement(joined_ ? db_ : TheDatabase().db, joined_ ? "RELEASE registry_call" : "COMMIT").Run();
  active_ = false;
  if (createdTables_) TheDatabase().hasTables = true;
}

}  // namespace platform::registry

namespace platform {

namespace {

// Runs `body` with the registry calls of this thread joined to one transaction.
LONG RunJoined(registry::Access access, const std::function<void()>& body) {
  using registry::Transaction;
  std::optional<Transaction> tx;
  const LONG opened = registry::Guarded([&] {
    tx.emplace(access);
    return ERROR_SUCCESS;
  });
  if (opened != ERROR_SUCCESS) return opened;
  registry::currentUpdate = &*tx;
  try {
    body();
  } catch (...) {
    registry::currentUpdate = nullptr;
    tx.reset();
    throw;
  }
  registry::currentUpdate = nullptr;
  // A look has nothing to commit: ending it only lets go of its lock.
  if (tx->Reads()) return ERROR_SUCCESS;
  return registry::Guarded([&] {
    tx->Commit();
    return ERROR_SUCCESS;
  });
}

}  // namespace

LONG RegUpdateAtomically(const std::function<void()>& update) {
  if (registry::currentUpdate) {
    if (registry::currentUpdate->Reads()) return ERROR_ACCESS_DENIED;
    update();
    return ERROR_SUCCESS;
  }
  return RunJoined(registry::Access::kWrite, update);
}

LONG RegReadAtomically(const std::function<void()>& read) {
  if (registry::currentUpdate) {
    read();
    return ERROR_SUCCESS;
  }
  return RunJoined(registry::Access::kRead, read);
}

}  // namespace platform
