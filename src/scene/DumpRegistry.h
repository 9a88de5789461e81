#pragma once

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace quenvale {

// Contributions to the headless driver's "dump" line: a scene registers functions that add its state
// (amounts, stored keys...) to the dumped JSON object. Reached through Engine::GetService<DumpRegistry>(),
// which is null outside the driver. A contributor must not outlive what it reads: look things up when
// called (through the engine or a class-wide instance) rather than holding pointers into a scene.
class DumpRegistry {
 public:
  using Contributor = std::function<void(nlohmann::json&)>;
  using Id = int;

  Id Add(Contributor contributor) {
    contributors_.push_back({nextId_, std::move(contributor)});
    return nextId_++;
  }
  void Remove(Id id) {
    std::erase_if(contributors_, [id](const auto& entry) { return entry.first == id; });
  }
  void Fill(nlohmann::json& out) const {
    for (const auto& [id, contributor] : contributors_)
      contributor(out);
  }

 private:
  std::vector<std::pair<Id, Contributor>> contributors_;
  Id nextId_ = 1;
};

}  // namespace quenvale
