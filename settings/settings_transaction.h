// A scope in which several settings calls form one step: either all of their writes land or none.
// The ten functions behave inside it as outside; they see the scope's own writes at once.
// Commit() makes the writes durable and returns 1, or leaves nothing and returns 0; a scope that
// ends without Commit() drops them, as does a process that dies inside it. Scopes nest: an inner
// scope is part of the outer one, and an inner scope dropped makes the outer Commit() fail.
// The scope holds the store for its thread: calls from other threads wait until it ends.
#pragma once

#include <mutex>

class SettingsTransaction {
 public:
  SettingsTransaction();
  ~SettingsTransaction();
  SettingsTransaction(const SettingsTransaction&) = delete;
  SettingsTransaction& operator=(const SettingsTransaction&) = delete;

  // 1 when the writes have landed (for an inner scope: when the outer one can still commit).
  // A second call returns 0 and changes nothing.
  [[nodiscard]] int Commit();

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  bool ended_ = false;
};
