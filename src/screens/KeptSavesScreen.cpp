// Saves kept aside at an earlier start, offered back in the settings when this machine opens them again.

#include "core/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Device.h"
#include "platform/storage/PlainStore.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// "2027-01-02T16:15:00Z" as "on 2027-01-02 16:15 UTC"; any other text as it is.
std::string ShownStamp(const std::string& when) {
  // The length check also keeps both substr calls in range. Only the length and the 'T' are
  // tested, and the seconds are dropped.
  if (when.size() != 20 || when[10] != 'T')
    return when;
  return "on " + when.substr(0, 10) + " " + when.substr(11, 5) + " UTC";
}

}  // namespace

// Rebuilds the list from the plain store's folder and labels the first entry, which the next press
// will offer. Without a device or a store the list stays empty and the button is hidden.
void GameManager::ListKeptSaves() {
  keptSaves.clear();
  nextKeptSave = 0;
  const Device* device = engine().GetService<Device>();
  if (device && plainStore)
    keptSaves = FindKeptSaves(plainStore->path().parent_path(), device->UniqueDeviceId());
  if (KeptSaveText && !keptSaves.empty()) {
    const std::string count = keptSaves.size() == 1 ? "" : " (1 of " + std::to_string(keptSaves.size()) + ")";
    KeptSaveText->SetText("Restore the save kept aside " +
                          ShownStamp(keptSaves.front().save.summary.exported) + count);
  }
  if (KeptSaveButton)
    KeptSaveButton->SetActive(!keptSaves.empty());
}

// Offers the save the label names, then moves the label on, wrapping at the end. With three saves
// the presses offer entries 0, 1 and 2, and the label goes to "2 of 3", "3 of 3" and back to "1 of
// 3".
void GameManager::OfferNextKeptSave() {
  if (keptSaves.empty())
    return;
  const std::size_t shown = nextKeptSave % keptSaves.size();
  nextKeptSave = shown + 1;
  if (KeptSaveText && keptSaves.size() > 1) {
    const std::size_t next = nextKeptSave % keptSaves.size();
    KeptSaveText->SetText("Restore the save kept aside " + ShownStamp(keptSaves[next].save.summary.exported) +
                          " (" + std::to_string(next + 1) + " of " + std::to_string(keptSaves.size()) + ")");
  }
  SaveReading reading;
  // Copied, not moved, because the entry is offered again when the presses come round.
  reading.save = keptSaves[shown].save;
  OfferReadSave(std::move(reading));
}

}  // namespace quenvale
