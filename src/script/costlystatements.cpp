#include "script/costlystatements.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace qv {

namespace {

int costly = 0;

// The tick's file work: how much of each kind, whether it is free, and what
// was charged.
struct FileAccount {
  bool free = true;
  bool held = false;
  int saves = 0, loads = 0, variablefiles = 0;
  std::uintmax_t variablebytes = 0;
  std::uintmax_t charged = 0;  // bytes, syncs included
  std::string statement;
  std::uintmax_t bytes = 0;
  bool synced = false;
};
FileAccount account;

// Counts a statement's file work; whether the tick's file work, with it, is
// still what an ordinary game's tick does.
bool ordinary(FileKind kind, std::uintmax_t bytes) {
  if (kind == FileKind::save) return ++account.saves == 1;
  if (kind == FileKind::load) return ++account.loads == 1;
  account.variablebytes += bytes;
  return ++account.variablefiles == 1 ||
         (account.variablefiles <= freevariablefiles && account.variablebytes <= freevariablebytes);
}

}  // namespace

void notecostlystatement() { ++costly; }

int takecostlystatements() {
  const int n = costly;
  costly = 0;
  return n;
}

std::uintmax_t filebytes(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : n;
}

void notefilework(FileKind kind, std::string_view statement, std::uintmax_t bytes, bool synced) {
  if (bytes == 0) return;
  // Once the tick is past an ordinary one's, all of its file work counts.
  if (!ordinary(kind, bytes)) account.free = false;
  if (account.free) return;
  account.charged += bytes + (synced ? syncbytes : 0);
  account.statement = statement;
  account.bytes = bytes;
  account.synced = synced;
}

void startfilework() {
  const bool held = account.held;
  account = {};
  // A script that goes on with its file work tick after tick gets none free.
  account.free = !held;
}

void notefileheld() { account.held = true; }

FileWork takefilework() {
  FileWork work{account.charged / filebytesperstatement, std::move(account.statement), account.bytes,
                account.synced};
  account.charged %= filebytesperstatement;
  account.statement.clear();
  account.bytes = 0;
  account.synced = false;
  return work;
}

}  // namespace qv
