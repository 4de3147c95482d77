/*
 * Writes a snapshot of the settings store as one JSON object. SettingsReport takes the snapshot
 * once and works from it alone; a store that cannot be read shows both in the caller's flag and in
 * the text. Keys stand side by side in one flat array, each with its values and merely the names
 * of its subkeys.
 */
#include "tools/report/settings_report.h"

#include <cstdint>
#include <string_view>

#include "book/display_text.h"
#include "settings/registry_store.h"
#include "settings/settings_snapshot.h"
#include "tools/report/json_writer.h"

namespace {

// Stored texts are bytes, often written by Windows-1252 programs.
void Text(JsonWriter& json, std::string_view bytes) {
  json.String(DisplayText(bytes));
}

void Value(JsonWriter& json, const SnapshotValue& value) {
  json.BeginObject();
  json.Key("name");
  if (value.name.empty()) {
    json.Null();
  } else {
    Text(json, value.name);
  }
  json.Key("type");
  if (value.type == REG_DWORD) {
    json.String("REG_DWORD");
    json.Key("data");
    json.Number(static_cast<std::int64_t>(value.number));
    // The signed reading shows a stored volume such as -4000 as the caller meant it.
    json.Key("signed");
    // Narrowing to 32 bits has to come before widening: 4294963296 becomes -4000, while widening
    // alone would keep it positive.
    json.Number(static_cast<std::int64_t>(static_cast<std::int32_t>(value.number)));
  } else {
    // Types other than these two appear as their number, with the data still taken from
    // value.text.
    if (value.type == REG_SZ) {
      json.String("REG_SZ");
    } else {
      json.Number(static_cast<std::int64_t>(value.type));
    }
    json.Key("data");
    Text(json, value.text);
  }
  json.EndObject();
}

void KeyEntry(JsonWriter& json, const SnapshotKey& key) {
  json.BeginObject();
  json.Key("path");
  Text(json, key.path);
  json.Key("values");
  json.BeginArray();
  for (const SnapshotValue& value : key.values) Value(json, value);
  json.EndArray();
  json.Key("subkeys");
  json.BeginArray();
  for (const std::string& name : key.subkeys) Text(json, name);
  json.EndArray();
  json.EndObject();
}

}  // namespace

// readable is written unconditionally, so it must not be null.
std::string SettingsReport(bool* readable) {
  SettingsSnapshot snapshot = InspectSettingsSnapshot();
  *readable = !snapshot.unreadable;
  JsonWriter json;
  json.BeginObject();
  json.Key("database");
  Text(json, snapshot.database);
  if (snapshot.unreadable) {
    json.Key("error");
    json.String("the settings database cannot be read");
    if (!snapshot.damage.empty()) {
      json.Key("damage");
      Text(json, snapshot.damage);
    }
  }
  // The array is written for an unreadable store too, with whatever keys the snapshot holds.
  json.Key("keys");
  json.BeginArray();
  for (const SnapshotKey& key : snapshot.keys) KeyEntry(json, key);
  json.EndArray();
  json.EndObject();
  return json.Text();
}
