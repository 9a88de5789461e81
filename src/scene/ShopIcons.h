#pragma once

#include <array>
#include <string_view>

// The picture of every shop row: an icon of the game-icons set and the colour it is tinted with
// (0xRRGGBB). Items follow their names (a finger for the double tap, a hand for the helper, a barn for the
// farm, an hourglass for the time machine, crowns for the kings, angels and haloes for the gods); the
// background skins are tinted with the colour they give the screen.
namespace quenvale::shop_icons {

struct ShopIcon {
  std::string_view name;
  unsigned tint;
};

inline constexpr std::array<ShopIcon, 41> kItems = {{
    {"pointing", 0xF08A24},              // Double Tap Power
    {"hand", 0xE9A86B},                  // Tap Helper
    {"round-star", 0x2F6FDE},            // Stellix
    {"backpack", 0x6E8B3D},              // Prepper
    {"barn", 0xC0392B},                  // Paper Farm
    {"factory", 0x6C7A89},               // TP Factory
    {"factory-arm", 0x4A6FA5},           // Super Factory
    {"robot-grab", 0x8E44AD},            // Mega Factory
    {"dna1", 0x16A085},                  // TP Reproducer
    {"dna2", 0x27AE60},                  // Super Reproducer
    {"test-tubes", 0x2ECC71},            // Mega Reproducer
    {"cardboard-box-closed", 0xB0835A},  // TP Mystery Box
    {"locked-chest", 0x95A5A6},          // Silver Mystery Box
    {"open-treasure-chest", 0xE1B12C},   // Gold Mystery Box
    {"hourglass", 0xD4A017},             // Time Machine
    {"sands-of-time", 0xC97C1C},         // Time Machine Mk2
    {"time-trap", 0xA0522D},             // Time Machine Mk3
    {"unlit-bomb", 0x34495E},            // TP Power Bomb
    {"rolling-bomb", 0xD35400},          // TP Mega Bomb
    {"nuclear-bomb", 0x7DAA1E},          // TP Ultra Bomb
    {"fire-punch", 0xF39C12},            // Saya TP
    {"muscle-up", 0xE67E22},             // Super Saya TP
    {"fluffy-flame", 0x3498DB},          // Super Saya TP Blue
    {"aura", 0x9B59B6},                  // Ultra Instinctive TP
    {"laurel-crown", 0x7FA33A},          // TP Prince
    {"queen-crown", 0xD6478E},           // TP Queen
    {"crown", 0xE5B80B},                 // TP King
    {"earth-america", 0x2E86C1},         // TP World King
    {"galaxy", 0x6C3FC9},                // TP Galaxy King
    {"ringed-planet", 0x1F618D},         // TP Universe King
    {"angel-outfit", 0xF1C40F},          // Toilet Paper God
    {"angel-wings", 0xF5B041},           // TP Super God
    {"spiked-halo", 0xF7DC6F},           // TP Mega God
    {"hand-of-god", 0xEB984E},           // TP Ultra God
    {"vortex", 0x5B2C6F},                // Multiverse TP God
    {"portal", 0x7D3C98},                // MV TP Super God
    {"solar-system", 0x2874A6},          // MV TP Mega God
    {"sunbeams", 0xF4A300},              // MV TP Ultra God
    {"throne-king", 0xB9770E},           // King of all TP Gods
    {"all-seeing-eye", 0xC0A020},        // God of all TP Gods
    {"circuitry", 0x1E9E50},             // Game Hack
}};

inline constexpr std::array<ShopIcon, 14> kSkins = {{
    {"sun-cloud", 0x5DADE2},     // Sky Blue
    {"rolled-cloth", 0xB7AFA3},  // Toilet Paper Roll
    {"bandage-roll", 0x9C8E7E},  // Background TP Rolls
    {"cut-diamond", 0x1F4E9E},   // Sapphire Blue
    {"star-swirl", 0x2F6FDE},    // Stellix TP Roll
    {"feather", 0x8E7CC3},       // Background Feathers
    {"paint-bucket", 0xE53935},  // Bright Red
    {"sprout", 0x5BAA3C},        // Garden Green
    {"gems", 0x9B1B30},          // Ruby Red
    {"emerald", 0x1E8E5A},       // Emerald Green
    {"rose", 0xE58FB5},          // Elegant Pink
    {"top-hat", 0x6A3D9A},       // Noble Purple
    {"sunglasses", 0x222222},    // VIP Black
    {"gold-bar", 0xD4A017},      // Golden TP Roll
}};

// What a row shows while it is still hidden.
inline constexpr ShopIcon kUnknown = {"uncertainty", 0xA79C8E};

}  // namespace quenvale::shop_icons
