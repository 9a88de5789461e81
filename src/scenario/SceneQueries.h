#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace quenvale {
class Engine;
}

namespace quenvale::scenario {

// What the driver reads from and does to the running scenes, by object name.

// Object name -> text, for every Text component on an object active in the hierarchy (the first object
// of a name wins).
nlohmann::json ActiveTexts(Engine& engine);
// activeInHierarchy of the first object of that name in any scene; null when there is none.
nlohmann::json ObjectActivity(Engine& engine, const std::string& name);
// Clicks the button of the first active object of that name. Empty on success, else what went wrong.
std::string PressButton(Engine& engine, const std::string& name);
// Does what the shop row's button does (items 0 to 40, skins 10000 + index), whether or not the shop
// panel is open, so a script can buy without the panel's blur stopping its taps.
std::string PressShopRow(Engine& engine, int index);

}  // namespace quenvale::scenario
