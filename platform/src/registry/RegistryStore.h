#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace platform::registry {

// One prepared SQL statement; every SQLite failure becomes a Failure with the
// registry's own code.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const std::vector<BYTE>& bytes);
  // True while a row is ready.
  bool Step();
  void Run();

  std::int64_t Integer(int column) const;
  std::string Text(int column) const;
  std::vector<BYTE> Blob(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  const std::string* sql_ = nullptr;  // its key among the connection's statements
};

enum class Access { kRead, kWrite };

// One registry call's hold on the database: it serialises the calls of this process,
// (re)opens the database when the resolved file is not the one open, and runs the call
// in one transaction that is rolled back unless committed. A read never creates the
// database: when there is none, it sees an empty registry.
class Transaction {
 public:
  explicit Transaction(Access access);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Null when the registry is still empty (no database file, or no tables yet).
  sqlite3* Db() const { return db_; }
  // Changes whenever another database is opened: key ids of an earlier one mean
  // nothing in it.
  std::uint64_t Generation() const { return generation_; }
  bool Reads() const { return access_ == Access::kRead; }
  // Within a look nothing changes, so a key found there stays there until it ends: the
  // calls of a look into one key look for it once.
  bool KnownToExist(std::int64_t key) const;
  void NoteExists(std::int64_t key) const;
  void Commit();

 private:
  std::unique_lock<std::mutex> lock_;
  sqlite3* db_ = nullptr;
  std::uint64_t generation_ = 0;
  Access access_;
  bool active_ = false;
  bool createdTables_ = false;
  // Part of the atomic update or look this thread runs (RegUpdateAtomically,
  // RegReadAtomically): a savepoint in its transaction (none in a look, which changes
  // nothing) instead of a transaction and a lock of its own.
  bool joined_ = false;
  // The look this call is part of, if any.
  Transaction* look_ = nullptr;
  mutable std::int64_t existing_ = 0;  // a key found in this look; 0 for none
};

// The code a failed SQLite call stands for.
LONG CodeOfSqlite(sqlite3* db, int result);

}  // namespace platform::registry
