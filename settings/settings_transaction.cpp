#include "settings/settings_transaction.h"

#include "settings/settings_access.h"

SettingsTransaction::SettingsTransaction() : lock_(SettingsMutex()) {
  BeginSettingsScope();
}

SettingsTransaction::~SettingsTransaction() {
  if (!ended_) EndSettingsScope(false);
}

int SettingsTransaction::Commit() {
  if (ended_) return 0;
  ended_ = true;
  int committed = EndSettingsScope(true);
  lock_.unlock();
  return committed;
}
