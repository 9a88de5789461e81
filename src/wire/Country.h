#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

// The country table: two-letter codes and the names the rankings and the flag pictures use, in a fixed
// order that every search below walks from the front. Built once per process and never changed.
class Country {
 public:
  Country() = delete;

  // The table as shipped: "Name=CODE," repeated for every country.
  static const std::string_view countrys;

  // The codes and names in table order, the entry "UNKNOWN" (code and name) last.
  static const std::vector<std::string>& CountryCodes();
  static const std::vector<std::string>& CountryNames();

  // The country part of the device's locale as the platform reports it (an upper-case region code, "" when
  // the locale names no country). Kept apart from the device so the table logic runs headless.
  static std::string GetISOCode(std::string_view region);

  // Position of code in CountryCodes (exact, case-sensitive), or -1. "UNKNOWN" is found (last entry).
  static int IndexOfCode(std::string_view code);

  // Name at code's position, or "UNKNOWN" when the code is not in the table.
  static const std::string& NameOfCode(std::string_view code);

  // Index in flagNames of the flag picture for code. flagNames ends with the unknown-country flag, which
  // is the answer for "UNKNOWN", a code outside the table, or a country without a flag of its own; it is
  // never chosen for a real country. -1 when flagNames is empty.
  static int GetFlagIndex(std::string_view code, const std::vector<std::string>& flagNames);

  // Code of the country a flag picture shows: the longest country name the flag's name begins with
  // (ASCII case ignored), so the "Nigeria" flag gives NG rather than "Niger". The unknown-country flag,
  // or a name that begins with no country name, gives nothing.
  static std::optional<std::string> CountryCodeForFlag(std::string_view flagName);

 private:
  // Index in the table of the country a flag shows, or -1.
  static int CountryIndexForFlag(std::string_view flagName);
};

}  // namespace quenvale
