#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quenvale {

class SecureStore;

// One key's value in a form that does not depend on the machine: plain values keep their type, sealed
// values are held opened, as their text.
struct PortableValue {
  enum class Form { Int, Float, String, Sealed };

  Form form = Form::String;
  int intValue = 0;
  double floatValue = 0.0;
  std::string text;  // String and Sealed

  static PortableValue Int(int value) { return {Form::Int, value, 0.0, {}}; }
  static PortableValue Float(double value) { return {Form::Float, 0, value, {}}; }
  static PortableValue String(std::string value) { return {Form::String, 0, 0.0, std::move(value)}; }
  static PortableValue Sealed(std::string value) { return {Form::Sealed, 0, 0.0, std::move(value)}; }

  bool operator==(const PortableValue&) const = default;
};

// Every key of a store, by name.
using StoreSnapshot = std::map<std::string, PortableValue, std::less<>>;

// Every key of the store and of the plain store below it, except the store's own machinery (keys with
// SecureStore::kReservedKeyPrefix). A string that opens under this machine's key is a sealed value; any
// other string (a plain one, or one sealed where it cannot be opened here) is taken as it is stored.
StoreSnapshot TakeSnapshot(const SecureStore& store);

// Makes the store hold exactly the snapshot's keys, in one transaction: every key that is not the store's
// own is removed, then each value is written, sealed ones sealed anew with this machine's key. Reserved
// keys in the snapshot are skipped. False when the transaction did not commit (the store is unchanged).
bool ReplaceWithSnapshot(SecureStore& store, const StoreSnapshot& snapshot);

// {"KEY": {"int": 1} | {"float": 0.5} | {"string": "..."} | {"sealed": "..."}, ...}; a text that is not
// UTF-8 goes as base64 of its bytes, {"string-base64": "..."} or {"sealed-base64": "..."}, so that every
// value travels exactly.
nlohmann::json SnapshotToJson(const StoreSnapshot& snapshot);
// Nothing when the JSON is not of that shape (any entry with another form, or a value of the wrong type).
std::optional<StoreSnapshot> SnapshotFromJson(const nlohmann::json& json);

}  // namespace quenvale
