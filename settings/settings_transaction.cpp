/*
 * Ties a settings scope to the settings mutex: the lock is taken before the scope begins and
 * released after it ends.
 */
#include "settings/settings_transaction.h"

#include "settings/settings_access.h"

SettingsTransaction::SettingsTransaction() : lock_(SettingsMutex()) {
  BeginSettingsScope();
}

SettingsTransaction::~SettingsTransaction() {
  if (!ended_) DropSettingsScope();
}

int SettingsTransaction::Commit() {
  if (ended_) return 0;
  ended_ = true;
  int committed = CommitSettingsScope();
  lock_.unlock();
  return committed;
}
